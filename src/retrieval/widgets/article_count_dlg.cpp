/*
 * Builds and runs a modal dialog that asks how many of the newest articles to fetch. The Ok
 * handler parses the field with ParseArticleCount against the server's available count. A parse
 * failure shows the reported problem and keeps the dialog open. A success stores the count and
 * accepts. Cancel, or closing the window, returns -1, because only the accepted path returns the
 * stored answer.
 */
#include "retrieval/widgets/article_count_dlg.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/msgdialog.h"
#include "core/widgets/centring.h"
#include "retrieval/article_count.h"

namespace fhr {

namespace {

constexpr int kArticleCountWidth = 359;
constexpr int kArticleCountHeight = 272;

}  // namespace

long long AskArticleCount(QWidget* owner, long long available) {
  QDialog dialog(owner);
  dialog.setObjectName("ArticleCountDlg");
  dialog.setWindowTitle("New NNTP Account");
  auto* about = new QLabel(QString::fromStdString(ArticleCountPrompt(available)));
  about->setObjectName("Label1");
  about->setWordWrap(true);
  auto* msgs = new QLineEdit(kArticleCountSuggestion);
  msgs->setObjectName("Msgs");
  // Selecting the suggested text lets the first keystroke replace it.
  msgs->selectAll();
  auto* question = new QLabel(kArticleCountQuestion);
  question->setObjectName("Label2");
  question->setWordWrap(true);
  question->setBuddy(msgs);
  auto* ok = new QPushButton("Ok");
  ok->setObjectName("OkBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("Cancel");
  cancel->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* column = new QVBoxLayout(&dialog);
  column->addWidget(about);
  column->addStretch();
  column->addWidget(question);
  column->addWidget(msgs);
  column->addStretch();
  column->addLayout(buttons);

  // Stays -1 unless Ok accepted a parsed count. The lambda captures it by reference, which holds
  // because exec blocks inside this function.
  long long answer = -1;
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    std::string problem;
    const std::optional<long long> count = ParseArticleCount(msgs->text().toStdString(), available, &problem);
    if (!count) {
      MsgDialog(problem, MsgKind::Information, kMbOk);
      msgs->setFocus();
      return;
    }
    answer = *count;
    dialog.accept();
  });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  // The fixed size grows to the layout's minimum hint so the wrapped prompt is never cut off.
  dialog.resize(QSize(kArticleCountWidth, kArticleCountHeight).expandedTo(dialog.minimumSizeHint()));
  CentreOn(dialog, owner);
  msgs->setFocus();
  return dialog.exec() == QDialog::Accepted ? answer : -1;
}

}  // namespace fhr
