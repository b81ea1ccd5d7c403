#pragma once
// The saved session: access token and email of the last sign-in, one small file per user,
// shared by both modes. Location: $APPDATA (when set and non-empty, else the home folder)
// / "QuelvaneRemote" / "session.json", worked out again on every call.
//
// Threads: any thread; calls are independent. The folder is 0700 and the file 0600 from the
// moment they exist. A save replaces the file in one rename, so a crash or two saves meeting
// leave one whole record, never a broken file.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/json_text.h"

namespace quelvane {

// What the session operations throw: the system's message.
class SessionError : public std::runtime_error {
public:
    explicit SessionError(const std::string& message) : std::runtime_error(message) {}
};

std::filesystem::path session_folder();
std::filesystem::path session_file();

// The stored JSON object with all its keys, or an empty object for a missing, unreadable,
// non-UTF-8, non-JSON or non-object file. Never throws.
Json load_saved_session();

// Writes {"access_token": ..., "email": ...} as one ASCII line. Throws SessionError.
void save_session(const std::string& access_token, const std::string& email = "");

// Deletes the file when there is one; a failed delete is ignored. Throws SessionError only when
// the folder cannot be created.
void clear_session();

}  // namespace quelvane
