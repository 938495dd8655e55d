/*
 * Drives the in-memory record store. Open reads the file, or starts empty, and OpenSecretImage
 * hands the bytes to a TDBmanager and loads the root TDBindex into chain_. Every key operation
 * goes through Walk: Ready clears the error, PrepareChain loads the folders on the key's path into
 * chain_, reusing or storing those already there, the op runs on the last folder, and Finish shows
 * any error. Pending folders reach the image only through StorePendingChain, which SaveToFile and
 * Image reach through StorePendingFolders.
 */
#include "storage/db.h"

#include "core/atomic_file.h"
#include "core/msgdialog.h"
#include "core/text_helpers.h"

namespace fhr {

TDB::TDB(std::string fileName) : fileName_(std::move(fileName)) {}

TDB::~TDB() {
  // Only a changed, cleanly opened, named database is saved. A failure is shown with the reason
  // SaveToFile left in lastException_.
  if (changed_ && writable_ && !fileName_.empty() && !SaveToFile(fileName_)) {
    MsgDialog(kDbSaveProblemText + lastException_, MsgKind::Error, kMbOk);
  }
  // The folders hold a reference to the manager, so they are cleared before it; the image is wiped
  // last.
  chain_.clear();
  manager_.reset();
  WipeText(image_);
}

void TDB::SetOpenError(int code, const std::string& reason) {
  openError_ = code;
  writable_ = false;
  lastException_ = reason;
  if (manager_) manager_->Detail().exceptionText = reason;
}

void TDB::Open() {
  SecretBytes bytes;
  std::string error;
  bool missing = false;
  // A missing file is not an error: the empty bytes open as a new database.
  if (!fileName_.empty() && !ReadWholeFile(fileName_, &bytes, &error, &missing) && !missing) {
    SetOpenError(kDbReadException, error);
    DbErrorDetail detail;
    detail.exceptionText = error;
    ShowDbErrorBox(kDbReadException, detail);
    return;
  }
  OpenSecretImage(std::move(bytes));
}

void TDB::OpenImage(std::string image) {
  SecretBytes secret(image.data(), image.size());
  WipeText(image);
  OpenSecretImage(std::move(secret));
}

void TDB::OpenSecretImage(SecretBytes image) {
  chain_.clear();
  WipeText(image_);
  // Taken over, not copied: a large database is never in memory twice.
  image_ = std::move(image);
  manager_ = std::make_unique<TDBmanager>(image_, fileName_);
  // Stays false until the root loads without error, so a half-read database is never saved.
  writable_ = false;
  if (!manager_->Initialize()) {
    openError_ = manager_->Error();
    ShowDBError(openError_);
    return;
  }
  chain_.push_back(std::make_unique<TDBindex>(*manager_, nullptr, std::string()));
  openError_ = manager_->Error();
  if (openError_ != kDbNoError) {
    // The root's names as far as they could be read stay readable, but a
    // store would drop the rest: the database is never written back.
    ShowDBError(openError_);
    return;
  }
  writable_ = true;
  changed_ = false;
}

bool TDB::Ready() {
  if (manager_ && !chain_.empty()) {
    manager_->ClearError();
    return true;
  }
  ShowDBError(kDbInitError);
  return false;
}

bool TDB::Finish() {
  const int code = manager_->Error();
  if (code != kDbNoError) ShowDBError(code);
  return code == kDbNoError;
}

void TDB::StorePendingChain() {
  // Walks from the deepest loaded folder upward. Storing a folder stores its parents too, so the
  // first pending one found is enough.
  for (std::size_t level = chain_.size(); level-- > 0;) {
    if (chain_[level]->Pending()) {
      // Stores every folder above it too.
      chain_[level]->Store();
      return;
    }
  }
}

bool TDB::PrepareChain(const std::vector<std::string>& folders, const std::string& target) {
  std::size_t kept = 0;
  // Counts the leading folders already loaded, comparing names case-insensitively. Slot kept+1
  // holds folder kept. For example, chain root,A,B with folders A,C gives kept 1.
  while (kept < folders.size() && kept + 1 < chain_.size() &&
         SameNameIgnoringCase(chain_[kept + 1]->Name(), folders[kept])) {
    ++kept;
  }
  // A loaded folder below the one asked for may stay loaded (and pending)
  // when the operation touches another of its siblings: a record beside
  // the inbox is read or written without storing and reloading the inbox.
  // Its parent's entry for it is out of date until it is stored, so an
  // operation on that entry itself stores it first.
  const bool keepBelow = kept == folders.size() && chain_.size() > kept + 1 && !target.empty() &&
                         !SameNameIgnoringCase(chain_[kept + 1]->Name(), target);
  // Folders below the reused prefix are stored if pending, then dropped, so the new ones load from
  // their parents' updated entries.
  if (chain_.size() > kept + 1 && !keepBelow) {
    StorePendingChain();
    if (manager_->Error() != kDbNoError) return false;
    chain_.resize(kept + 1);
  }
  for (std::size_t level = kept; level < folders.size(); ++level) {
    // Each folder loads from the one above it. A name that is missing there gives an empty folder
    // with no block.
    auto folder = std::make_unique<TDBindex>(*manager_, chain_.back().get(), folders[level]);
    if (manager_->Error() != kDbNoError) return false;
    chain_.push_back(std::move(folder));
  }
  return true;
}

template <typename Op>
bool TDB::Walk(const std::string& key, bool changes, bool keepBeside, Op op) {
  if (!Ready()) return false;
  std::vector<std::string> names;
  if (!SplitDbKey(key, &names)) {
    manager_->SetError(kDbBadKey);
  } else {
    const std::vector<std::string> folders(names.begin(), names.end() - 1);
    // The op runs only when every folder on the path loaded. An error set on the way is still
    // reported by Finish.
    if (PrepareChain(folders, keepBeside ? names.back() : std::string())) op(*chain_[folders.size()], names.back());
  }
  if (changes) changed_ = true;
  return Finish();
}

bool TDB::ReadBuffer(const std::string& key, TDBbuffer& buffer) {
  buffer.Clear();
  return Walk(key, false, true, [&](TDBindex& folder, const std::string& name) {
    // Only a record with stored bytes is read; otherwise the buffer stays cleared.
    if (folder.StoredLength(name) > 0) folder.ReadRecord(name, buffer);
  });
}

bool TDB::WriteBuffer(const std::string& key, const TDBbuffer* buffer, bool storeIndex) {
  return Walk(key, true, true, [&](TDBindex& folder, const std::string& name) {
    folder.WriteRecord(name, buffer, false);
    // With storeIndex, the folder and its ancestors are marked pending rather than stored now.
    if (storeIndex) folder.MarkPending();
  });
}

bool TDB::DeleteRecord(const std::string& key) { return WriteBuffer(key, nullptr, true); }

bool TDB::RenameRecord(const std::string& key, const std::string& newName) {
  // Not beside a loaded folder: the new name could be that folder's.
  return Walk(key, true, false, [&](TDBindex& folder, const std::string& name) {
    folder.RenameChild(name, newName, false);
    if (manager_->Error() == kDbNoError) folder.MarkPending();
  });
}

bool TDB::ReadStrings(const std::string& key, StringList& list) {
  list.Clear();
  TDBbuffer buffer;
  const bool ok = ReadBuffer(key, buffer);
  list.SetText(buffer.Text());
  return ok;
}

bool TDB::WriteStrings(const std::string& key, const StringList* list) {
  if (list == nullptr) return WriteBuffer(key, nullptr, true);
  TDBbuffer buffer(list->Text());
  return WriteBuffer(key, &buffer, true);
}

TDB::EntryKind TDB::KindOf(const std::string& key) {
  EntryKind kind = EntryKind::kMissing;
  Walk(key, false, true, [&](TDBindex& folder, const std::string& name) {
    const int i = folder.IndexOf(name);
    if (i < 0) return;
    // A child with no block counts as a folder, because IsFolder treats -1 that way.
    kind = folder.IsFolder(static_cast<std::size_t>(i)) ? EntryKind::kFolder : EntryKind::kRecord;
  });
  return kind;
}

bool TDB::ListFolder(const std::string& key, std::vector<std::string>* names) {
  names->clear();
  if (!Ready()) return false;
  std::vector<std::string> folders;
  // An empty key means the root: with no folders, the chain is cut back to the root alone.
  if (!key.empty() && !SplitDbKey(key, &folders)) {
    manager_->SetError(kDbBadKey);
  } else if (PrepareChain(folders)) {
    *names = chain_.back()->Names();
  }
  return Finish();
}

bool TDB::StorePendingFolders() {
  // Deferred records go first, because writing them can mark more folders pending.
  if (!StoreDeferredRecords()) return false;
  if (!Ready()) return false;
  StorePendingChain();
  return Finish();
}

std::string_view TDB::Image() {
  if (manager_) StorePendingFolders();
  return image_;
}

bool TDB::SaveToFile(const std::string& fileName) {
  if (!fileName.empty() && fileName != fileName_) SetFileName(fileName);
  if (fileName_.empty()) return true;
  if (!writable_) {
    lastException_ = "the database was not read completely, so it is not written back";
    return false;
  }
  if (!StorePendingFolders()) {
    lastException_ = DbErrorText(manager_->Error(), manager_->Detail());
    return false;
  }
  std::string error;
  if (!WriteFileAtomically(fileName_, image_, &error)) {
    lastException_ = error;
    return false;
  }
  // The changed flag clears only after the whole image was written.
  changed_ = false;
  return true;
}

TDBindex* TDB::IndexAt(std::size_t level) { return level < chain_.size() ? chain_[level].get() : nullptr; }

void TDB::ShowDBError(int code) {
  DbErrorDetail detail = manager_ ? manager_->Detail() : DbErrorDetail{};
  // Falls back to the last load or save reason when the engine has no text of its own.
  if (detail.exceptionText.empty()) detail.exceptionText = lastException_;
  ShowDbErrorBox(code, detail);
}

void TDB::SetFileName(std::string fileName) {
  fileName_ = std::move(fileName);
  if (manager_) manager_->SetFileName(fileName_);
}

}  // namespace fhr
