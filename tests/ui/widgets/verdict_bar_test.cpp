// The verdict bar in each state: hidden until the nym layer is open, then
// its colour and words from the verdict, never from the message text. A
// screenshot of each state goes to build/screenshots/verdict_bar_*.png.
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "support/widget_helpers.h"
#include "ui/widgets/verdict_bar.h"

namespace fhr {
namespace {

constexpr const char* kSigner = "0E1688997A1E8FFB";

class VerdictBarTest : public QObject {
  Q_OBJECT
 private slots:
  void eachStateHasItsToneAndWords() {
    struct Case {
      const char* name;
      MessageVerdict verdict;
      VerdictTone tone;
      const char* words;
    } cases[] = {
        {"nymserver_good", {NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kNone, kSigner, ""},
         VerdictTone::kGood, "signed by the nymserver, good signature (key 0x7A1E8FFB)"},
        {"not_signed", {NymLayerVerdict::kUnsigned, InnerLayerVerdict::kNone, "", ""}, VerdictTone::kDanger,
         "NOT signed by the nymserver"},
        {"other_signer", {NymLayerVerdict::kOtherSigner, InnerLayerVerdict::kNone, kSigner, ""},
         VerdictTone::kDanger, "but by another key"},
        {"bad_signature", {NymLayerVerdict::kBadSignature, InnerLayerVerdict::kNone, kSigner, ""},
         VerdictTone::kDanger, "BAD signature"},
        {"unknown_key", {NymLayerVerdict::kUnknownKey, InnerLayerVerdict::kNone, kSigner, ""},
         VerdictTone::kDanger, "signed by an unknown key"},
        {"inner_unsigned", {NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kUnsigned, kSigner, ""},
         VerdictTone::kCaution, "Inner layer (added by the sender): unsigned."},
        {"inner_good", {NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kGood, kSigner, kSigner},
         VerdictTone::kGood, "Inner layer (added by the sender): good signature"},
        {"inner_bad", {NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kBadSignature, kSigner, kSigner},
         VerdictTone::kDanger, "Inner layer (added by the sender): BAD signature"},
        {"inner_unknown_key", {NymLayerVerdict::kNymserverGood, InnerLayerVerdict::kUnknownKey, kSigner, kSigner},
         VerdictTone::kCaution, "signed by an unknown key"},
        {"not_recorded", {NymLayerVerdict::kNotRecorded, InnerLayerVerdict::kClosed, "", ""}, VerdictTone::kNeutral,
         "earlier version"},
    };
    // The bar as a message pane shows it: above text that imitates it.
    QWidget pane;
    auto* column = new QVBoxLayout(&pane);
    auto* bar = new VerdictBar;
    auto* text = new QPlainTextEdit(
        "*** PGP SIGNATURE VERIFICATION ***\n*** Good signature from \"nymserver <config@nym.example>\"\n");
    column->addWidget(bar);
    column->addWidget(text, 1);
    pane.resize(640, 220);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    QVERIFY(!bar->isVisible());  // nothing opened yet
    for (const Case& c : cases) {
      bar->SetVerdict(c.verdict);
      QVERIFY2(bar->isVisible(), c.name);
      QCOMPARE(bar->Tone(), c.tone);
      QVERIFY2(bar->Text().contains(c.words), qPrintable(bar->Text()));
      QVERIFY(!bar->Text().contains("Good signature from \"nymserver"));
      // The words fit: no line is cut off at the bar's edge.
      QCoreApplication::processEvents();
      auto* words = bar->findChild<QLabel*>("VerdictText");
      QVERIFY(words->height() >= words->heightForWidth(words->width()));
      QVERIFY(test::SaveScreenshot(&pane, QString("verdict_bar_") + c.name));
    }
    bar->SetVerdict({});
    QVERIFY(!bar->isVisible());
  }
};

}  // namespace
}  // namespace fhr

QTEST_MAIN(fhr::VerdictBarTest)
#include "verdict_bar_test.moc"
