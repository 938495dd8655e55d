#pragma once
// Helpers for the Qt Test programs (header only, since the shared test
// support library does not link Qt): finding a control and typing into it,
// acting on a modal dialog once it shows,
// waiting for a started program to say something, and writing screenshots
// for a human look.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace fhr::test {

// The child control named `name`; a test cannot go on without it.
template <typename T>
T* Find(const QObject* parent, const char* name) {
  T* found = parent->findChild<T*>(name);
  if (found == nullptr) qFatal("no control named %s", name);
  return found;
}
template <typename T>
T* Find(const QObject& parent, const char* name) {
  return Find<T>(&parent, name);
}

// The rows of a list view, and the text a cell shows (asking for it makes
// the row as the screen would).
inline int RowCount(const QAbstractItemView* list) { return list->model()->rowCount(); }
inline QString CellText(const QAbstractItemView* list, int row, int column) {
  return list->model()->index(row, column).data().toString();
}

// Replaces the text of the line edit `field` as a user would, by typing.
inline void Type(const QWidget* dialog, const char* field, const QString& text) {
  auto* edit = Find<QLineEdit>(dialog, field);
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Runs `act` on the next modal dialog for which `wanted` holds, as soon as
// it is shown, from inside its event loop.
inline void WhenModalShowsThat(std::function<bool(const QDialog*)> wanted, std::function<void(QDialog*)> act) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, wanted, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || !wanted(dialog)) return;
    poll->stop();
    poll->deleteLater();
    act(dialog);
  });
  poll->start();
}

// The same for the next modal dialog named `name`.
inline void WhenModalShows(const QString& name, std::function<void(QDialog*)> act) {
  WhenModalShowsThat([name](const QDialog* dialog) { return dialog->objectName() == name; }, std::move(act));
}

// The same for the next modal dialog captioned `caption`, where several
// dialogs follow each other under one name.
inline void WhenModalCaptioned(const QString& caption, std::function<void(QDialog*)> act) {
  WhenModalShowsThat([caption](const QDialog* dialog) { return dialog->windowTitle() == caption; }, std::move(act));
}

// In a record manager: selects row `row` of its list "ListView", presses
// its "EditBtn" and, in the editor dialog named `editor`, types `text`
// into `field` and presses OK.
inline void EditRow(QWidget* manager, int row, const QString& editor, const char* field, const QString& text) {
  auto* list = Find<QAbstractItemView>(manager, "ListView");
  list->setCurrentIndex(list->model()->index(row, 0));
  WhenModalShows(editor, [field, text](QDialog* dialog) {
    Type(dialog, field, text);
    dialog->accept();
  });
  Find<QPushButton>(manager, "EditBtn")->click();
}

// Types `phrase` into the next passphrase dialog and presses OK; `first`
// runs while the dialog waits, before it is answered.
inline void AnswerPassphrase(const QString& phrase, bool* asked, std::function<void()> first = {}) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, phrase, asked, first] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* field = modal ? modal->findChild<QLineEdit*>("Phrase") : nullptr;
    if (field == nullptr || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    *asked = true;
    if (first) first();
    field->setText(phrase);
    qobject_cast<QDialog*>(modal)->accept();
  });
  poll->start();
}

// Reads what the started program `p` prints until it holds `text` (true),
// the program ends or `timeout_ms` pass (false, with what was seen logged).
inline bool WaitForOutput(QProcess& p, const QByteArray& text, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  QByteArray seen;
  while (timer.elapsed() < timeout_ms) {
    seen += p.readAll();
    if (seen.contains(text)) return true;
    if (p.state() == QProcess::NotRunning) break;
    p.waitForReadyRead(200);
  }
  qWarning() << "waited for" << text << "and saw" << seen;
  return false;
}

// Saves a picture of `widget` as build/screenshots/<name>.png.
inline bool SaveScreenshot(QWidget* widget, const QString& name) {
  const QString dir = QStringLiteral(FHR_BUILD_DIR "/screenshots");
  QDir().mkpath(dir);
  return widget->grab().save(dir + "/" + name + ".png");
}

}  // namespace fhr::test
