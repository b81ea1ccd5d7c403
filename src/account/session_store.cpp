/*
 * Locates, reads, writes and deletes the saved-session JSON file. Every operation first calls
 * prepared_folder, which creates the session folder as owner-only and turns a filesystem error
 * into SessionError, so even a load creates the folder. Writes go through replace_private_file.
 */
#include "account/session_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "account/private_file.h"

namespace quelvane {
namespace {

std::filesystem::path home_folder() {
    // HOME wins when it is set and non-empty, then the password database entry; '.', the working
    // folder, is the last resort.
    if (const char* home = std::getenv("HOME"); home && home[0]) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

std::filesystem::path prepared_folder() {
    const auto folder = session_folder();
    try {
        make_private_folder(folder);
    } catch (const std::system_error& e) {
        throw SessionError(e.what());
    }
    return folder;
}

}  // namespace

std::filesystem::path session_folder() {
    const char* appdata = std::getenv("APPDATA");
    const std::filesystem::path base = appdata && appdata[0] ? std::filesystem::path(appdata) : home_folder();
    return base / "QuelvaneRemote";
}

std::filesystem::path session_file() { return session_folder() / "session.json"; }

Json load_saved_session() {
    try {
        const auto file = prepared_folder() / "session.json";
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened, including one that does not exist yet, reads as an empty
        // object.
        if (!in) return Json::object();
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        return value.is_object() ? value : Json::object();
    } catch (...) {
        return Json::object();
    }
}

void save_session(const std::string& access_token, const std::string& email) {
    // Only these two keys are written, so any other keys in an existing file are dropped by a
    // save.
    const auto file = prepared_folder() / "session.json";
    Json record = Json::object();
    record["access_token"] = access_token;
    record["email"] = email;
    try {
        replace_private_file(file, to_json_text(record));
    } catch (const std::system_error& e) {
        throw SessionError(e.what());
    }
}

void clear_session() {
    const auto file = prepared_folder() / "session.json";
    std::error_code ignored;
    // The error_code overload: neither a missing file nor a failed delete is reported.
    std::filesystem::remove(file, ignored);
}

}  // namespace quelvane
