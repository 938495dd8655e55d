#pragma once
// The commands that act on one stored message, shared by every window that
// shows messages (the main window's list, a message window): each works on
// "a message", its list key and its cached lines, over the window's
// database, settings and passphrase cache, and asks through the owner it is
// given. The windows keep their own handlers and only show the results.
//
// While a command waits for gpg or for the user, the event loop keeps
// turning: Busy() tells a window that is asked to close that it must wait,
// and idle() says when the last command has ended.
#include <QObject>

#include <map>
#include <memory>
#include <string>

#include "core/paths.h"
#include "core/stringlist.h"
#include "decrypt/stored_message_decrypt.h"
#include "handoff/companion.h"
#include "ui/delete_question.h"

class QWidget;

namespace fhr {

class Settings;
class TFHRDB;
class TPGPPassphraseCache;

class MessageCommands : public QObject {
  Q_OBJECT
 public:
  // All four must outlive this object; `cache` may be null (nothing is
  // recalled or kept).
  MessageCommands(TFHRDB& db, Settings& settings, const ResolvedPaths& paths, TPGPPassphraseCache* cache,
                  QObject* parent = nullptr);
  ~MessageCommands() override;

  // Decrypts `lines` of the message stored under `key` (a copy of its
  // cached lines: the caller puts the result back when the message is
  // still there) inside the progress window " PGP Operation in Progress",
  // with the desktop's passphrase dialog and warnings, owned by `owner`.
  StoredDecryptOutcome Decrypt(QWidget* owner, const std::string& key, StringList& lines,
                               const NymLayerOpened& onNymLayerOpened = {});

  // The program's verdict on `lines`, the text a window holds of the
  // message stored under `key`: the verdict of this session's decryption
  // that made them, else the one stored with the message.
  MessageVerdict VerdictOf(const std::string& key, const StringList& lines) const;

  // With "savedecrypted" on, stores the decrypted lines of the message
  // under `key`, with their verdict; the key the message has afterwards
  // (`key` when nothing changed or the setting is off).
  std::string KeepDecrypted(const std::string& key, const StringList& lines);

  // Replies to the message stored under `key`, whose cached lines are
  // `lines` (never changed): the nym header and the message without its
  // Encrypt-Key layers go to the companion program, or to the clipboard.
  // Status texts go to `showStatus`; questions and the passphrase dialog
  // are owned by `owner`. False when nothing was handed off.
  bool Reply(QWidget* owner, const std::string& key, const StringList& lines, const ShowHandOffStatus& showStatus);

  // Asks before a deletion (see AskDelete).
  DeleteChoice ConfirmDelete(DeleteEntry entry, int rows, int selected) const;
  // Deletes the stored message; false (the store has said why) when it
  // could not, and the message must then stay listed.
  bool DeleteStored(const std::string& key);

  // A command is under way.
  bool Busy() const { return running_ > 0; }

 signals:
  // The last command under way has ended.
  void idle();

 private:
  class Running;
  class Environment;

  TFHRDB& db_;
  Settings& settings_;
  ResolvedPaths paths_;
  TPGPPassphraseCache* cache_;
  std::unique_ptr<ClipboardHost> clipboard_;
  int running_ = 0;
  // The verdicts of the texts decrypted in this session, by arrival stamp:
  // the windows hold those texts while the stored ones may still be the
  // articles as retrieved.
  std::map<std::string, MessageVerdict> sessionVerdicts_;
};

}  // namespace fhr
