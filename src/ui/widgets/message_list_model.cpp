/*
 * A flat four-column table model over the message list's keys. keys_ holds the keys in display
 * order and can carry each row's cached lines. texts_ runs parallel to it and holds one optional
 * set of display texts per row. Those texts are made lazily by Texts(), which reads the stored
 * message through reader_ and counts each read in computed_. Every change to the rows edits keys_
 * and texts_ together, so the two always have the same length. match() answers text searches on
 * the columns derived from the key without reading any messages.
 */
#include "ui/widgets/message_list_model.h"

#include <utility>

#include "articles/list_key.h"
#include "core/widgets/display_text.h"
#include "ui/message_row.h"
#include "ui/widgets/painted_icons.h"

namespace fhr {

// reader_ is called only when a row's texts are first needed. The two icons are painted once here.
MessageListModel::MessageListModel(MessageReader reader, QObject* parent)
    : QAbstractTableModel(parent), reader_(std::move(reader)), readIcon_(ReadIcon()), unreadIcon_(UnreadIcon()) {}

// Every row's texts are dropped, so each row is read again the first time it is displayed after a
// reset.
void MessageListModel::Reset(std::vector<std::string> sortedKeys) {
  beginResetModel();
  keys_.Clear();
  for (std::string& key : sortedKeys) keys_.Add(std::move(key));
  texts_.assign(keys_.size(), std::nullopt);
  computed_ = 0;
  endResetModel();
}

// The new row has no texts until it is first displayed.
void MessageListModel::InsertAtTop(const std::string& key) {
  beginInsertRows(QModelIndex(), 0, 0);
  keys_.Insert(0, key);
  texts_.insert(texts_.begin(), std::nullopt);
  endInsertRows();
}

void MessageListModel::RemoveRow(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  keys_.Delete(static_cast<std::size_t>(row));
  texts_.erase(texts_.begin() + row);
  endRemoveRows();
}

// Cached texts are kept. Only the Date cell is reported changed, because its read or unread icon
// comes from the key itself.
void MessageListModel::Rename(int row, const std::string& newKey) {
  keys_[static_cast<std::size_t>(row)] = newKey;
  RowChanged(row, kDate, kDate);
}

// No dataChanged is emitted, because the displayed texts never come from these lines.
void MessageListModel::SetCachedLines(int row, std::shared_ptr<StringList> lines) {
  keys_.SetObject(static_cast<std::size_t>(row), std::move(lines));
}

// Each call appends again. For example, subject "x" and a decrypted subject "y" give "x:  y". An
// empty sender leaves From as it was. The change covers From through Subject.
void MessageListModel::ShowDecryptedHeaders(int row, const std::string& subject, const std::string& sender) {
  RowTexts& texts = Texts(static_cast<std::size_t>(row));
  texts.subject += ":  " + DisplayText(subject);
  if (!sender.empty()) texts.from = DisplayText(sender);
  RowChanged(row, kFrom, kSubject);
}

// The table is flat, so any valid parent has no rows or columns.
int MessageListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole: {
      const RowTexts& texts = Texts(row);
      switch (index.column()) {
        case kDate:
          return texts.date;
        case kFrom:
          return texts.from;
        case kSubject:
          return texts.subject;
        case kSize:
          return texts.size;
        default:
          return {};
      }
    }
    case Qt::DecorationRole:
      // The read flag lives in the key: no need to read the message.
      if (index.column() == kDate) return IsRead(keys_[row]) ? readIcon_ : unreadIcon_;
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == kSize) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    // Indexed by column, so the order must follow the Column values.
    static const char* const kLabels[kColumnCount] = {"Date", "From", "Subject", "Size"};
    return section >= 0 && section < kColumnCount ? QString(kLabels[section]) : QVariant();
  }
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue((section == kSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  return {};
}

// Only text matches in the display role on Date, From or Size are handled here. Subject, other
// match types and other roles go to the base class, which calls data() on each row and so may read
// messages.
QModelIndexList MessageListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                        Qt::MatchFlags flags) const {
  const int column = start.column();
  const auto type = static_cast<Qt::MatchFlag>(flags.toInt() & Qt::MatchTypeMask);
  const bool fromKey = column == kDate || column == kFrom || column == kSize;
  const bool textMatch = type == Qt::MatchFixedString || type == Qt::MatchContains || type == Qt::MatchStartsWith ||
                         type == Qt::MatchEndsWith;
  if (!start.isValid() || start.parent().isValid() || role != Qt::DisplayRole || !fromKey || !textMatch) {
    return QAbstractTableModel::match(start, role, value, hits, flags);
  }
  const QString text = value.toString();
  const Qt::CaseSensitivity sensitivity =
      flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const auto matches = [&](const QString& shown) {
    switch (type) {
      case Qt::MatchFixedString:
        return shown.compare(text, sensitivity) == 0;
      case Qt::MatchContains:
        return shown.contains(text, sensitivity);
      case Qt::MatchStartsWith:
        return shown.startsWith(text, sensitivity);
      default:
        return shown.endsWith(text, sensitivity);
    }
  };
  // From the start row down, then, when wrapping, from the top to it.
  QModelIndexList found;
  const std::size_t rows = keys_.size();
  const auto first = static_cast<std::size_t>(start.row());
  // With wrapping and 5 rows, a start at row 3 visits 3, 4, 0, 1, 2. A negative hits value means
  // no limit. A valid start index implies at least one row, so the modulo never divides by zero.
  const std::size_t end = flags.testFlag(Qt::MatchWrap) ? first + rows : rows;
  for (std::size_t i = first; i < end && (hits < 0 || found.size() < hits); ++i) {
    const std::size_t row = i % rows;
    if (matches(KeyColumnText(row, static_cast<Column>(column)))) found << index(static_cast<int>(row), column);
  }
  return found;
}

// Uses the cached texts when the row has them. Otherwise the texts are built from the key alone,
// without reading the message. Any column other than Date or From gives the size.
QString MessageListModel::KeyColumnText(std::size_t row, Column column) const {
  if (const std::optional<RowTexts>& texts = texts_[row]) {
    return column == kDate ? texts->date : column == kFrom ? texts->from : texts->size;
  }
  const MessageRow content = MakeKeyRow(keys_[row]);
  return DisplayText(column == kDate ? content.date : column == kFrom ? content.from : content.size);
}

// Declared const, but it fills texts_ and computed_. The entry is set to empty before the read, so
// a repaint during the read finds it and shows blank texts instead of reading the message a second
// time.
MessageListModel::RowTexts& MessageListModel::Texts(std::size_t row) const {
  if (texts_[row]) return *texts_[row];
  // Made from the stored message, as the next start will show it, never
  // from cached lines that a decryption changed in place.
  const std::string key = keys_[row];
  // A store error is reported in a box whose event loop may paint this row
  // again meanwhile: it shows empty until the read is done.
  texts_[row].emplace();
  StringList lines;
  reader_(key, lines);
  const MessageRow content = MakeMessageRow(key, lines);
  ++computed_;
  // That event loop may also have added or removed rows.
  std::size_t at = row;
  if (at >= keys_.size() || keys_[at] != key) {
    const int found = keys_.IndexOf(key);
    if (found < 0) return gone_;
    at = static_cast<std::size_t>(found);
  }
  texts_[at] = RowTexts{DisplayText(content.date), DisplayText(content.from), DisplayText(content.subject),
                        DisplayText(content.size)};
  return *texts_[at];
}

void MessageListModel::RowChanged(int row, Column first, Column last) {
  emit dataChanged(index(row, first), index(row, last));
}

}  // namespace fhr
