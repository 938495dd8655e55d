// The message list of a large mailbox: opening it reads only the messages
// on screen, scrolling reads the rows it reaches and keeps them, typing to
// jump to a row reads no message on the way, and deleting and marking read
// change the rows in place, in step with the store, without rebuilding the
// list.
#include <QIcon>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <set>

#include "articles/list_key.h"
#include "core/msgdialog.h"
#include "core/paths.h"
#include "storage/fhrdb.h"
#include "support/data_dir_paths.h"
#include "support/scripted_msgdialog.h"
#include "support/temp_dir.h"
#include "support/widget_helpers.h"
#include "ui/widgets/main_window.h"
#include "ui/widgets/message_list_model.h"
#include "ui/widgets/painted_icons.h"

namespace fhr {
namespace {

// Message i arrived i seconds after the first; the newest is row 0.
std::string Key(int i, bool read) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "240101%06d000", i);
  const std::string sep(1, kKeySeparator);
  return std::string(stamp) + (read ? '\x81' : '\x80') + '\x80' + sep + "s" + sep + "2000" + sep + "nym" +
         std::to_string(i) + "@example" + sep + std::to_string(i) + sep + sep + "2001" + sep + "nym";
}

// `count` clear-text messages, the even ones read.
void FillInbox(const ResolvedPaths& paths, int count) {
  auto db = OpenMailDatabase(paths.DbFileName());
  QVERIFY(db);
  for (int i = 0; i < count; ++i) {
    db->WriteMessage(Key(i, i % 2 == 0), {"Subject-No: 2001", "From: nym@example", "Subject: message " + std::to_string(i),
                                          "", "body " + std::to_string(i)});
  }
  QVERIFY(db->SaveDatabase());
}

// The subject column of message i (row count - 1 - i).
QString SubjectOf(int i) { return QString(":  message %1").arg(i); }

QImage IconImage(const QIcon& icon) { return icon.pixmap(24, 24).toImage(); }

MessageListModel* ModelOf(QTableView* list) { return qobject_cast<MessageListModel*>(list->model()); }

int VisibleRows(QTableView* list) {
  const int first = list->rowAt(0);
  int last = list->rowAt(list->viewport()->height() - 1);
  if (last < 0) last = test::RowCount(list) - 1;
  return last - first + 1;
}

void ShowWindow(TFHRMainWin& window) {
  window.resize(1024, 768);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
}

using test::Find;

class MessageListTest : public QObject {
  Q_OBJECT

 private slots:
  void openingAndScrollingReadOnlyTheRowsShown() {
    constexpr int kCount = 600;
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    FillInbox(paths, kCount);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    auto* list = Find<QTableView>(window, "ListView");
    MessageListModel* model = ModelOf(list);
    QVERIFY(model);
    QVERIFY(!window.StartAborted());
    QCOMPARE(test::RowCount(list), kCount);
    // Built but not yet shown: no message has been read.
    QCOMPARE(model->ComputedRows(), std::size_t{0});
    ShowWindow(window);
    const int visible = VisibleRows(list);
    QVERIFY(visible > 3);
    QVERIFY2(model->ComputedRows() > 0 && model->ComputedRows() <= static_cast<std::size_t>(visible) + 2,
             qPrintable(QString("%1 rows read, %2 shown").arg(model->ComputedRows()).arg(visible)));
    // Selecting a row shown reads that message for the pane, not the list again.
    const std::size_t atOpen = model->ComputedRows();
    list->selectRow(1);
    QCOMPARE(model->ComputedRows(), atOpen);
    QVERIFY(Find<QPlainTextEdit>(window, "Message")->toPlainText().contains("body 598"));

    list->scrollToBottom();
    QCoreApplication::processEvents();
    QVERIFY(test::SaveScreenshot(&window, "message_list_bottom"));
    QVERIFY2(model->ComputedRows() <= atOpen + static_cast<std::size_t>(visible) + 2,
             qPrintable(QString("%1 rows read").arg(model->ComputedRows())));
    // The last rows hold the oldest messages, each with its own texts and mark.
    for (const int row : {kCount - 1, kCount - 2}) {
      const int i = kCount - 1 - row;
      QCOMPARE(test::CellText(list, row, MessageListModel::kSubject), SubjectOf(i));
      QCOMPARE(test::CellText(list, row, MessageListModel::kFrom), QString("nym%1@example").arg(i));
      QCOMPARE(test::CellText(list, row, MessageListModel::kSize), QString("2 KB"));
      const QIcon mark = list->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
      QCOMPARE(IconImage(mark), IconImage(i % 2 == 0 ? ReadIcon() : UnreadIcon()));
    }
    // Rows once made are kept: asking again reads nothing.
    const std::size_t afterScroll = model->ComputedRows();
    QCOMPARE(test::CellText(list, kCount - 1, MessageListModel::kSubject), SubjectOf(0));
    list->scrollToTop();
    QCoreApplication::processEvents();
    QCOMPARE(model->ComputedRows(), afterScroll);
    QVERIFY(boxes.boxes().empty());
  }

  void typingJumpsToTheRowShowingTheTextWithoutReadingTheRowsPassed() {
    constexpr int kCount = 5000;
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    FillInbox(paths, kCount);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    QVERIFY(!window.StartAborted());
    ShowWindow(window);
    auto* list = Find<QTableView>(window, "ListView");
    MessageListModel* model = ModelOf(list);
    const int visible = VisibleRows(list);
    const auto rowOf = [](int message) { return kCount - 1 - message; };
    // Message 1000 was decrypted: its row shows the sender, its key does not.
    model->ShowDecryptedHeaders(rowOf(1000), "secret", "Alice <alice@example>");

    struct Case {
      const char* what;
      MessageListModel::Column column;  // of the current cell, on the top row
      QString typed;
      int message;  // whose row is found; -1: nothing is, the current cell stays
      MessageListModel::Column foundIn;
    };
    // Dates show to the minute: messages 1000 to 1999 arrived at 00:1x, and
    // the newest of them comes first.
    const Case cases[] = {
        {"a sender far down", MessageListModel::kFrom, "NYM42@", 42, MessageListModel::kFrom},
        {"the shown sender of a decrypted message", MessageListModel::kFrom, "alice", 1000, MessageListModel::kFrom},
        {"a date", MessageListModel::kDate, "2024-01-01 00:1", 1999, MessageListModel::kDate},
        {"a date typed in the Subject column", MessageListModel::kSubject, "2024-01-01 00:3", 3999,
         MessageListModel::kDate},
        {"nothing", MessageListModel::kFrom, "nobody", -1, MessageListModel::kFrom},
    };
    for (const Case& c : cases) {
      list->clearSelection();
      list->selectionModel()->setCurrentIndex(model->index(0, c.column), QItemSelectionModel::NoUpdate);
      // A pause longer than the typing interval starts a new search.
      QTest::qWait(QApplication::keyboardInputInterval() + 50);
      const std::size_t before = model->ComputedRows();
      list->keyboardSearch(c.typed);
      QCoreApplication::processEvents();
      const std::size_t read = model->ComputedRows() - before;
      const int row = c.message < 0 ? 0 : rowOf(c.message);
      QVERIFY2(list->currentIndex() == model->index(row, c.foundIn), c.what);
      if (c.message < 0) {
        QVERIFY2(read == 0 && list->selectionModel()->selectedRows().isEmpty(), c.what);
        continue;
      }
      QVERIFY2(list->selectionModel()->isRowSelected(row), c.what);
      QVERIFY2(test::CellText(list, row, c.foundIn).startsWith(c.typed, Qt::CaseInsensitive), c.what);
      // Only the screen the list scrolled to was made.
      QVERIFY2(read <= static_cast<std::size_t>(visible) + 2,
               qPrintable(QString("%1: %2 rows read, %3 shown").arg(c.what).arg(read).arg(visible)));
    }
    QVERIFY(boxes.boxes().empty());
  }

  void deletingAndMarkingReadKeepTheListAndTheStoreInStep() {
    constexpr int kCount = 40;
    test::TempDir dir;
    const ResolvedPaths paths = test::DataDirPaths(dir);
    FillInbox(paths, kCount);
    test::ScriptedMsgDialog boxes;
    TFHRMainWin window(paths);
    ShowWindow(window);
    auto* list = Find<QTableView>(window, "ListView");
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(list->model(), &QAbstractItemModel::rowsRemoved);

    // Row 0 holds message 39, unread clear text: showing it marks it read.
    QCOMPARE(IconImage(list->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>()), IconImage(UnreadIcon()));
    list->selectRow(0);
    QCOMPARE(window.mail()[0], Key(39, true));
    QCOMPARE(IconImage(list->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>()), IconImage(ReadIcon()));
    QCOMPARE(test::CellText(list, 0, MessageListModel::kSubject), SubjectOf(39));

    // Delete rows 2, 5 and the last; the rows between them move up with
    // their texts.
    list->clearSelection();
    for (const int row : {2, 5, kCount - 1}) {
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    boxes.Answer(kMrOk);
    Find<QToolButton>(window, "DeleteBtn")->click();
    QCOMPARE(test::RowCount(list), kCount - 3);
    QCOMPARE(removed.count(), 3);
    QCOMPARE(test::CellText(list, 2, MessageListModel::kSubject), SubjectOf(36));
    QCOMPARE(test::CellText(list, 4, MessageListModel::kSubject), SubjectOf(33));
    QCOMPARE(test::CellText(list, kCount - 4, MessageListModel::kSubject), SubjectOf(1));

    // The store holds exactly the keys the list shows, and a fresh list
    // from it shows the same rows.
    StringList stored;
    QVERIFY(window.database()->ListInbox(stored));
    const std::set<std::string> inStore(stored.lines().begin(), stored.lines().end());
    const std::set<std::string> inList(window.mail().lines().begin(), window.mail().lines().end());
    QCOMPARE(inList.size(), std::size_t{kCount - 3});
    QVERIFY(inStore == inList);
    QCOMPARE(resets.count(), 0);
    const std::vector<std::string> before = window.mail().lines();
    window.LoadMessageList();
    QVERIFY(window.mail().lines() == before);
    QCOMPARE(test::CellText(list, 0, MessageListModel::kSubject), SubjectOf(39));
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::MessageListTest)
#include "message_list_test.moc"
