/*
 * Implements the recording dialogs: each message-box call appends its kind, title and text to
 * calls and shows nothing, and open_file records its title with empty text and answers with
 * next_file.
 */
#include "support/recording_dialogs.h"

namespace quelvane::test {

void RecordingDialogs::info(QWidget*, const QString& title, const QString& text) {
    calls.push_back({"info", title, text});
}

void RecordingDialogs::warning(QWidget*, const QString& title, const QString& text) {
    calls.push_back({"warning", title, text});
}

void RecordingDialogs::error(QWidget*, const QString& title, const QString& text) {
    calls.push_back({"error", title, text});
}

QString RecordingDialogs::open_file(QWidget*, const QString& title) {
    calls.push_back({"open_file", title, {}});
    // Returns whatever the test set beforehand, an empty string if it set nothing.
    return next_file;
}

}  // namespace quelvane::test
