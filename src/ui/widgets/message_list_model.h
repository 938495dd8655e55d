#pragma once
// The rows of the main window's message list: the message list keys in row
// order (newest first), each with its message's cached lines once the
// message was shown. A row's texts are made from the stored message only
// when the view first asks for them and are kept after, so opening a large
// mailbox reads just the messages on screen.
#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/stringlist.h"

namespace fhr {

class MessageListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Reads the stored lines of the message with that key.
  using MessageReader = std::function<void(const std::string& key, StringList& lines)>;

  enum Column { kDate = 0, kFrom = 1, kSubject = 2, kSize = 3, kColumnCount = 4 };

  explicit MessageListModel(MessageReader reader, QObject* parent = nullptr);

  // The keys in row order; the object of a line is the message's cached
  // lines (a StringList) once it was shown.
  const StringList& keys() const { return keys_; }

  // Replaces every row by `sortedKeys` (already in row order).
  void Reset(std::vector<std::string> sortedKeys);
  // A message that has just been stored goes on top.
  void InsertAtTop(const std::string& key);
  void RemoveRow(int row);
  // The row's message was stored under `newKey` (its read flag, or its
  // decrypted sender): the row keeps its texts, the read mark follows.
  void Rename(int row, const std::string& newKey);
  void SetCachedLines(int row, std::shared_ptr<StringList> lines);
  // The nym layer of the row's message was opened: the decrypted subject
  // follows the row's subject, a decrypted sender replaces "From".
  void ShowDecryptedHeaders(int row, const std::string& subject, const std::string& sender);

  // How many rows have had their texts made, for checking that only the
  // rows shown were read.
  std::size_t ComputedRows() const { return computed_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Typing in the list to jump to a row searches the shown texts of every
  // row it passes. The Date, From and Size columns are searched on their
  // texts as made from the keys, reading no message, so a search over
  // 50,000 rows is instant; other columns, roles and kinds of match are
  // searched as any model does, making the rows they pass.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                        Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

 private:
  struct RowTexts {
    QString date;
    QString from;
    QString subject;
    QString size;
  };
  // The row's texts, made from its stored message the first time.
  RowTexts& Texts(std::size_t row) const;
  // The text the row shows in the Date, From or Size column, without
  // reading its message: the made texts when the row has them (they may
  // hold a decrypted sender), else those its key gives.
  QString KeyColumnText(std::size_t row, Column column) const;
  void RowChanged(int row, Column first, Column last);

  MessageReader reader_;
  StringList keys_;
  // Parallel to keys_: empty until the row is first asked for.
  mutable std::vector<std::optional<RowTexts>> texts_;
  mutable std::size_t computed_ = 0;
  // Stands in for a row deleted while its message was being read.
  mutable RowTexts gone_;
  QIcon readIcon_;
  QIcon unreadIcon_;
};

}  // namespace fhr
