/*
 * Tests the Qt helpers that carry stored settings onto widgets. Font strings of the form
 * face,size,style,colour are applied by ApplyFontString and read back by FontString. Window
 * placements are read and written through a Settings object on an INI file in a temporary
 * directory. Each test writes the INI text with Store, opens Settings on Ini(), then compares
 * widget state or the stored text. Placement strings begin with x,y,width,height and a fifth
 * field, which is 0 in every string here; the main window's strings add the list height, the
 * column widths and one last field.
 */
#include "core/widgets/settings_widgets.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "core/settings.h"
#include "support/temp_dir.h"

using fhr::Settings;

class SettingsWidgetsTest : public QObject {
  Q_OBJECT

 private:
  // A main window of the usual shape: a list with four columns over a pane.
  struct MainWindow {
    QWidget window;
    // The list is a child of window, so it is destroyed with it.
    QTreeWidget* list = new QTreeWidget(&window);
    MainWindow() {
      list->setColumnCount(4);
      // Widths 50, 51, 52 and 53 make each column recognisable, both when a load leaves a column
      // untouched and in the fingerprint "50515253".
      for (int i = 0; i < 4; ++i) list->header()->resizeSection(i, 50 + i);
      window.resize(700, 500);
      list->resize(600, 300);
    }
    QHeaderView* columns() { return list->header(); }
  };

  fhr::test::TempDir dir_;
  // Ini and Store name the same fhr.ini. Every test calls Store or write before it constructs
  // Settings on that path.
  std::string Ini() const { return dir_.file("fhr.ini"); }
  void Store(const std::string& text) { dir_.write("fhr.ini", text); }

 private slots:
  void fontStringIsAppliedFieldByField() {
    const QStringList installed = QFontDatabase::families();
    QVERIFY2(installed.size() >= 2, "two installed font families needed");
    const std::string first = installed[0].toStdString();
    const std::string second = installed[1].toStdString();
    QWidget widget;
    QFont bold = widget.font();
    bold.setBold(true);
    widget.setFont(bold);

    // Empty size and colour fields are expected to give size 8 and black text, not the widget's
    // earlier values. The "b" keeps the font bold.
    fhr::ApplyFontString(&widget, first + ",,b,");
    QCOMPARE(widget.font().family(), installed[0]);
    QCOMPARE(widget.font().pointSize(), 8);
    QVERIFY(widget.font().bold());
    QVERIFY(!widget.font().italic());
    QCOMPARE(widget.palette().color(QPalette::WindowText), QColor(Qt::black));

    // "r" clears bold. Colour 255 reads as QColor(255, 0, 0), so the lowest byte of the number is
    // the red channel.
    fhr::ApplyFontString(&widget, second + ",10,r,255");
    QVERIFY(!widget.font().bold());
    QCOMPARE(widget.palette().color(QPalette::Text), QColor(255, 0, 0));
    // FontString writes the fields back in the same form, so this string round-trips exactly.
    QCOMPARE(fhr::FontString(&widget), second + ",10,r,255");

    fhr::ApplyFontString(&widget, first + ",12,BI,16711680", fhr::FontUse::kFixedWidth);
    // Style letters are read in either case ("BI") and written lower-case, i before b. An
    // installed face is kept even for fixed-width use.
    QCOMPARE(fhr::FontString(&widget), first + ",12,ib,16711680");
  }

  // A face that is not installed (the defaults "Tahoma" and "Courier New" on
  // most Linux systems) once left the face to the font matcher, which could
  // pick a proportional face for message text: the desktop's general or
  // fixed-width font stands in, with the string's size and style.
  void missingFaceGivesWayToTheDesktopsFont_data() {
    QTest::addColumn<QString>("fontString");
    QTest::addColumn<int>("use");
    QTest::addColumn<int>("desktopFont");
    QTest::newRow("general") << "Tahoma,10,b,0" << int(fhr::FontUse::kGeneral) << int(QFontDatabase::GeneralFont);
    QTest::newRow("fixed width") << "Courier New,10,b,0" << int(fhr::FontUse::kFixedWidth)
                                 << int(QFontDatabase::FixedFont);
    QTest::newRow("unknown face, fixed width")
        << "No Such Face Anywhere,10,b,0" << int(fhr::FontUse::kFixedWidth) << int(QFontDatabase::FixedFont);
  }
  void missingFaceGivesWayToTheDesktopsFont() {
    QFETCH(QString, fontString);
    QFETCH(int, use);
    QFETCH(int, desktopFont);
    // section takes the text before the first comma, e.g. "Courier New" from "Courier New,10,b,0".
    const QString face = fontString.section(',', 0, 0);
    // A row proves something only where the face is missing, so it is skipped where the face is
    // installed.
    if (QFontDatabase::hasFamily(face)) QSKIP("the face is installed here");
    // The data table holds the enums as int, so they are cast back here.
    const QFont desktop = QFontDatabase::systemFont(static_cast<QFontDatabase::SystemFont>(desktopFont));
    QWidget widget;
    fhr::ApplyFontString(&widget, fontString.toStdString(), static_cast<fhr::FontUse>(use));
    // The face families and style hint come from the desktop font, while the size of 10 and bold
    // come from the string.
    QCOMPARE(widget.font().families(), desktop.families());
    QCOMPARE(widget.font().styleHint(), desktop.styleHint());
    QCOMPARE(widget.font().pointSize(), 10);
    QVERIFY(widget.font().bold());
    // What is shown is the desktop's face: the matcher resolves it as it
    // resolves the desktop's own font.
    QCOMPARE(QFontInfo(widget.font()).family(), QFontInfo(desktop).family());
  }

  // A stored colour once painted disabled controls (the Fewer headers box,
  // the labels during a pass) as if they were enabled.
  void disabledControlsStillLookDisabled() {
    QWidget window;
    auto* box = new QCheckBox("Fewer headers", &window);
    box->setEnabled(false);
    // Captured before ApplyFontString so the disabled colours afterwards can be compared with the
    // box's own.
    const QPalette before = box->palette();
    fhr::ApplyFontString(&window, "Tahoma,8,r,0");
    // Colour 0 turns the Active and Inactive WindowText and Text colours black, but the Disabled
    // group must keep its earlier, non-black colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
      QCOMPARE(box->palette().color(QPalette::Active, role), QColor(Qt::black));
      QCOMPARE(box->palette().color(QPalette::Inactive, role), QColor(Qt::black));
      QCOMPARE(box->palette().color(QPalette::Disabled, role), before.color(QPalette::Disabled, role));
      QVERIFY(box->palette().color(QPalette::Disabled, role) != QColor(Qt::black));
    }
    // The child box reports the same font string as its window, ending ",8,r,0".
    QCOMPARE(fhr::FontString(box), fhr::FontString(&window));
    QVERIFY(fhr::FontString(box).ends_with(",8,r,0"));
  }

  void themeColourReferenceLeavesPalette() {
    QWidget widget;
    const QColor before = widget.palette().color(QPalette::WindowText);
    // This negative colour number must leave WindowText unchanged, unlike 0 and 255 above.
    fhr::ApplyFontString(&widget, "Tahoma,10,r,-16777208");
    QCOMPARE(widget.palette().color(QPalette::WindowText), before);
  }

  void placementIsAppliedAndMissingFieldsKept() {
    // msgwin has all five fields. smtpdlg gives only a width, so its empty fields keep whatever
    // the previous load set.
    Store("[settings]\nmsgwin=30,40,500,300,0\nsmtpdlg=,,640,\n");
    Settings settings(Ini());
    QWidget window;
    window.resize(200, 100);
    fhr::LoadPlacement(&window, settings, "msgwin");
    QCOMPARE(window.pos(), QPoint(30, 40));
    QCOMPARE(window.size(), QSize(500, 300));

    // Only the width changes, to 640. The position 30,40 and height 300 stay from msgwin.
    fhr::LoadPlacement(&window, settings, "smtpdlg");
    QCOMPARE(window.pos(), QPoint(30, 40));
    QCOMPARE(window.size(), QSize(640, 300));

    // A key with nothing stored leaves the window as it is.
    fhr::LoadPlacement(&window, settings, "nntpmandlg");  // nothing stored
    QCOMPARE(window.size(), QSize(640, 300));

    QVERIFY(fhr::SavePlacement(&window, settings, "nntpmandlg"));
    // The save writes all five fields, with 0 as the fifth.
    QCOMPARE(settings.Text("nntpmandlg"), std::string("30,40,640,300,0"));
  }

  void maximizedWindowWritesNothing() {
    Store("[settings]\nwindow=1,2,3,4,0,5,6,5\n");
    Settings settings(Ini());
    MainWindow main;
    // A maximized window's geometry is never written: both savers return false, and the file keeps
    // its exact bytes.
    main.window.setWindowState(Qt::WindowMaximized);
    QVERIFY(!fhr::SaveMainPlacement(&main.window, settings, "window", main.list, main.columns()));
    QVERIFY(!fhr::SavePlacement(&main.window, settings, "msgwin"));
    QCOMPARE(dir_.read("fhr.ini"), std::string("[settings]\nwindow=1,2,3,4,0,5,6,5\n"));
  }

  void mainPlacementWithFewerColumnsLeavesTheRest() {
    // The list height is 200, followed by only two widths (111, 222) and the last field, so
    // columns 2 and 3 keep 52 and 53.
    Store("[settings]\nwindow=10,20,800,600,0,200,111,222,200\n");
    Settings settings(Ini());
    MainWindow main;
    fhr::LoadMainPlacement(&main.window, settings, "window", main.list, main.columns());
    QCOMPARE(main.window.geometry(), QRect(10, 20, 800, 600));
    QCOMPARE(main.list->height(), 200);
    QCOMPARE(main.columns()->sectionSize(0), 111);
    QCOMPARE(main.columns()->sectionSize(1), 222);
    QCOMPARE(main.columns()->sectionSize(2), 52);
    QCOMPARE(main.columns()->sectionSize(3), 53);
  }

  void mainPlacementRoundTrips() {
    Store("");
    Settings settings(Ini());
    MainWindow first;
    first.window.move(15, 25);
    first.columns()->resizeSection(2, 140);
    QVERIFY(fhr::SaveMainPlacement(&first.window, settings, "window", first.list, first.columns()));
    // 15,25 is the moved position, 700x500 comes from the constructor, 300 is the list height, and
    // the widths are 50, 51, 140 and 53, followed by a final 300.
    QCOMPARE(settings.Text("window"), std::string("15,25,700,500,0,300,50,51,140,53,300"));

    MainWindow second;
    // second starts out different in column 0, so equal fingerprints prove that the load restored
    // it.
    second.columns()->resizeSection(0, 10);
    fhr::LoadMainPlacement(&second.window, settings, "window", second.list, second.columns());
    QCOMPARE(fhr::PlacementFingerprint(&second.window, second.list, second.columns()),
             fhr::PlacementFingerprint(&first.window, first.list, first.columns()));
  }

  void fingerprintFollowsEveryMeasure() {
    MainWindow main;
    main.window.move(1, 2);
    const std::string before = fhr::PlacementFingerprint(&main.window, main.list, main.columns());
    // Measures are concatenated without separators: position 1,2, then 700x500, then widths 50 to
    // 53, then 300.
    QCOMPARE(before, std::string("12700500") + "50515253" + "300");
    main.columns()->resizeSection(3, 99);
    QVERIFY(fhr::PlacementFingerprint(&main.window, main.list, main.columns()) != before);
  }

  void listHeightInASplitterBecomesItsShare() {
    // The position and size are empty, and 120 is the list height.
    Store("[settings]\nwindow=,,,,0,120\n");
    Settings settings(Ini());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* splitter = new QSplitter(Qt::Vertical);
    auto* list = new QTreeWidget;
    auto* pane = new QWidget;
    splitter->addWidget(list);
    splitter->addWidget(pane);
    layout->addWidget(splitter);
    window.resize(400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Read after exposure, when the splitter has laid out real sizes.
    const int total = splitter->sizes().at(0) + splitter->sizes().at(1);

    fhr::LoadMainPlacement(&window, settings, "window", list, list->header());
    // Inside a splitter the list height becomes the first share, and the pane gets the rest. For
    // example, a total of 380 gives 120 and 260.
    QCOMPARE(splitter->sizes().at(0), 120);
    QCOMPARE(splitter->sizes().at(1), total - 120);
  }
};

QTEST_MAIN(SettingsWidgetsTest)
#include "settings_widgets_test.moc"
