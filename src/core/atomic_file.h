#pragma once
// Whole-file reading and crash-safe whole-file replacement. Every file the
// program writes in its data directory is written here, through the file
// layer (core/file_layer.h), and is private to the user.
#include <sys/types.h>

#include <string>
#include <string_view>

#include "core/secret_memory.h"

namespace fhr {

// Replaces the file at `path` with exactly `bytes`, so that a crash or power
// loss at any instant leaves either the old file or the new one, never a mix
// and never none: WriteTemporaryFile, then RenameDurably. On failure the
// temporary file is removed, the old file is left as it was (unless only
// the flush of the folder failed: then the new file is in place), `*error`
// (when not null) gets a sentence naming the file and the reason, and the
// result is false. Anything but a regular file at `path` (a symbolic link
// above all, which would otherwise be silently replaced) is refused before
// a byte is written.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         mode_t mode = 0600);

// Writes `bytes` to a new file beside `path` (named `path`, a dot and six
// random characters) with `mode` whatever the umask, and flushes it to the
// disk; `*temp` gets its name. On failure no file is left behind and
// `*error` (when not null) says why. Refuses, writing nothing, when `path`
// exists and is not a regular file (see RegularFileProblem).
bool WriteTemporaryFile(const std::string& path, std::string_view bytes, std::string* temp, std::string* error,
                        mode_t mode = 0600);

// Renames `from` over `to`, then flushes their folder so that the rename
// survives a crash. False with `*error` (when not null) set on failure;
// `*renamed` (when not null) tells whether `to` now names the new file,
// which it does when only the flush failed.
bool RenameDurably(const std::string& from, const std::string& to, std::string* error,
                   bool* renamed = nullptr);

// Reads the whole file at `path` into `*bytes`. On failure returns false,
// leaves `*bytes` empty, sets `*error` (when not null) and sets `*missing`
// (when not null) to whether the failure was that the file does not exist,
// which callers treat as "empty" while any other failure must stop them
// from overwriting a file they could not read. A symbolic link or anything
// else that is not a regular file is refused, never followed.
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error,
                   bool* missing = nullptr);
// The same into secret memory, for a file that holds or may hold secrets
// (the plain database): the bytes are never in ordinary memory.
bool ReadWholeFile(const std::string& path, SecretBytes* bytes, std::string* error,
                   bool* missing = nullptr);

// The program's files are regular files, never symbolic links: a link
// planted in the data directory would send a save, or the plain database
// that secure mode must erase, to wherever it points. Empty when `path` is
// missing or a regular file; otherwise the sentence that refuses it.
std::string RegularFileProblem(const std::string& path);

// The refusal of a file that is a symbolic link (`link`) or something else
// that is not a regular file.
std::string NotRegularFileText(const std::string& path, bool link);

}  // namespace fhr
