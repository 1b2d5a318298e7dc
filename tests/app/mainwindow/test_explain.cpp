#include "analysiswindow/analysiswindow.h"
#include "mainwindow/recentsetups.h"
#include "views/guidewindow.h"
#include "tests/app/mainwindow/desktopfixture.h"
#include "model/threads.h"
#include "play/speed.h"
#include "text/parameters.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>
#include <string_view>

using namespace soliton;

// Every field, check box and menu entry explains itself in a tooltip, the
// fields' and the check box's made from the parameter table; Help > Guide
// finds the guide and shows it whole.
class TestExplain : public DesktopTest {
    Q_OBJECT

    // The text a tooltip shows, its paragraphs one a line.
    static QString PlainText(const QString& tip)
    {
        QTextDocument document;
        document.setHtml(tip);
        return document.toPlainText();
    }

    // Every entry of menu and of its submenus, the submenus' own entries
    // included, each with the path of menu titles that leads to it.
    static void CollectEntries(const QMenu& menu, const QString& path, QList<QPair<QString, QAction*>>& entries)
    {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            const QString where = path + QStringLiteral(" > ") + action->text();
            entries.append({where, action});
            if (const QMenu* submenu = action->menu())
                CollectEntries(*submenu, where, entries);
        }
    }

    // Each menu of bar shows tooltips, and each entry has a status tip and
    // a tooltip of its own (an action without one reports its text as its
    // tooltip, which explains nothing).
    static void VerifyExplained(const QMenuBar& bar)
    {
        QList<QPair<QString, QAction*>> entries;
        for (QAction* top : bar.actions())
            if (const QMenu* menu = top->menu())
                CollectEntries(*menu, menu->title(), entries);
        QVERIFY(!entries.isEmpty());
        for (const auto& [where, action] : entries) {
            QString plain = action->text();
            plain.remove(QLatin1Char('&'));
            QVERIFY2(!action->statusTip().isEmpty(), qPrintable(where + " has no status tip"));
            QVERIFY2(!action->toolTip().isEmpty() && action->toolTip() != plain,
                     qPrintable(where + " has no tooltip of its own"));
            if (const QMenu* menu = action->menu())
                QVERIFY2(menu->toolTipsVisible(), qPrintable(where + " does not show its entries' tooltips"));
        }
        for (QAction* top : bar.actions())
            QVERIFY2(top->menu()->toolTipsVisible(), qPrintable(top->text() + " does not show its entries' tooltips"));
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        MakeWindow(QLocale::c());
    }

    void cleanup()
    {
        window.reset();
        SetModelThreads(0);
        ForgetSessions();
    }

    // Each edit field and check box of the window, found among its children
    // so that a new one cannot slip past, has its table row's tooltip; the
    // tooltip names the meaning, unit, usual range and what lies beyond it,
    // and the label and unit beside the field show the same.
    void everyFieldExplainedFromTheTable()
    {
        const ChainForm& form = *window->Form;
        const QList<QLineEdit*> edits = form.findChildren<QLineEdit*>();
        QCOMPARE(edits.size(), qsizetype(ParameterFields.size()));
        for (const QLineEdit* edit : edits) {
            const std::string name = edit->objectName().toStdString();
            const auto field = std::find_if(ParameterFields.begin(), ParameterFields.end(),
                                            [&](const ParameterField& row) { return name == row.Control; });
            QVERIFY2(field != ParameterFields.end(), ("no table row for the field " + name).c_str());
            const QString tip = edit->toolTip();
            QCOMPARE(PlainText(tip), QString::fromStdString(FieldTip(*field)));
            // The meaning's first letter is a capital at the start of the tip.
            for (const char* part : {field->Meaning + 1, field->Unit, field->Range, field->Beyond})
                QVERIFY2(PlainText(tip).contains(QString::fromUtf8(part)),
                         (name + "'s tooltip lacks '" + part + "'").c_str());
            for (const QLabel* text : form.findChildren<QLabel*>())
                if (text->parentWidget() == edit->parentWidget() && text->y() == edit->y()
                    && (text->text() == QString::fromUtf8(field->Label) || text->text() == QString::fromUtf8(field->Unit)))
                    QCOMPARE(text->toolTip(), tip);
        }
        const QList<QCheckBox*> checks = form.findChildren<QCheckBox*>();
        QCOMPARE(checks.size(), qsizetype(1));
        QCOMPARE(checks[0]->objectName(), QString::fromLatin1(MaxAngleSwitch.Control));
        const QString checkTip = PlainText(checks[0]->toolTip());
        QCOMPARE(checkTip, QString::fromStdString(SwitchTip(MaxAngleSwitch)));
        QVERIFY(checkTip.contains(QString::fromUtf8(MaxAngleSwitch.Meaning)));
        QVERIFY(checkTip.contains(QString::fromUtf8(MaxAngleSwitch.Clear)));
        for (const QWidget* control : form.findChildren<QWidget*>())
            if (control->inherits("QAbstractButton"))
                QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName() + " has no tooltip"));
    }

    // Every entry of the main window's menus, those filled as they open
    // included, and of the analysis window's menu.
    void everyMenuEntryExplained()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        window->Recent->Add(dir.filePath(QStringLiteral("a.soliton.json")));
        window->Recent->SetLastSession(dir.filePath(QStringLiteral("last.soliton.json")));
        emit window->Actions.PresentationScreenMenu->aboutToShow();
        QVERIFY(!window->Actions.PresentationScreenMenu->actions().isEmpty());
        QVERIFY(!window->Actions.RecentMenu->actions().isEmpty());
        VerifyExplained(*window->menuBar());

        window->Actions.ShowAnalysis->trigger();
        const auto* analysis = window->Form->findChild<AnalysisWindow*>();
        QVERIFY(analysis);
        const auto* bar = analysis->findChild<QMenuBar*>();
        QVERIFY(bar);
        VerifyExplained(*bar);
    }

    // With every choice of the Simulation menu away from its default, the
    // status bar names each of them; with the defaults it names none of them.
    void statusBarNamesEveryChoiceNotTheDefault()
    {
        const auto shown = [this] {
            QStringList texts;
            for (const QLabel* field : window->statusBar()->findChildren<QLabel*>())
                if (field->isVisibleTo(window.get()))
                    texts << field->text();
            return texts.join(QStringLiteral(" | "));
        };
        const QString fastest = QString::fromUtf8(AnimationSpeeds.back().Name.data(),
                                                  static_cast<qsizetype>(AnimationSpeeds.back().Name.size()));
        const QStringList named = {QStringLiteral("Double"), QStringLiteral("Speed ") + fastest, QStringLiteral("RKN4"),
                                   QStringLiteral("exact drive"), QStringLiteral("Threads: one")};

        window->Actions.PrecisionDouble->trigger();
        window->Actions.Speeds.back()->trigger();
        window->Actions.IntegratorRkn4->trigger();
        window->Actions.DriveExact->trigger();
        window->Actions.ThreadsOne->trigger();
        window->Actions.Reset->trigger();
        for (const QString& name : named)
            QVERIFY2(shown().contains(name), qPrintable(name + " is not in the status bar: " + shown()));

        window->Actions.StartingValues->trigger();
        window->Actions.ThreadsAutomatic->trigger();
        window->Actions.Reset->trigger();
        for (const QString& name : named)
            QVERIFY2(!shown().contains(name), qPrintable(name + " is still in the status bar: " + shown()));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(QLatin1Char('\n'))));
    }

    // Help > Guide finds the guide the build put in the build tree and shows
    // it: the six experiments, and every picture it shows loads.
    void guideFoundAndShownWhole()
    {
        window->Actions.Guide->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(QLatin1Char('\n'))));
        QVERIFY(window->Guide && window->Guide->isVisible());
        const QTextBrowser* browser = window->Guide->Browser;
        QCOMPARE(browser->source(), QUrl::fromLocalFile(FindGuide(GuideDirectories())));
        const QString text = browser->toPlainText();
        for (const char* experiment : {"speed against the drive", "antikink", "Friction", "pass through each other",
                                       "discreteness", "gap"})
            QVERIFY2(text.contains(QString::fromLatin1(experiment), Qt::CaseInsensitive), experiment);

        int pictures = 0;
        QTextDocument* document = browser->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                const QUrl url = browser->source().resolved(QUrl(format.toImageFormat().name()));
                // The browser hands over a file's bytes; the document keeps
                // what it has drawn as an image or a pixmap.
                const QVariant resource = document->resource(QTextDocument::ImageResource, url);
                QImage image;
                if (resource.typeId() == QMetaType::QImage)
                    image = resource.value<QImage>();
                else if (resource.typeId() == QMetaType::QPixmap)
                    image = resource.value<QPixmap>().toImage();
                else
                    image = QImage::fromData(resource.toByteArray());
                QVERIFY2(!image.isNull(), qPrintable(url.toString() + " gave " + resource.typeName()));
                ++pictures;
            }
        QVERIFY(pictures >= 6);

        // A second time raises the same window.
        const GuideWindow* first = window->Guide;
        window->Actions.Guide->trigger();
        QCOMPARE(window->Guide, first);
    }

    // A guide that is nowhere to be found is reported, naming where it was
    // looked for, and no window opens.
    void guideNotFoundReported()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        window->GuidePlaces = {empty.path()};
        window->Actions.Guide->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(empty.path()) && reports[0].contains(QString::fromLatin1(GuidePage)),
                 qPrintable(reports[0]));
        QVERIFY(!window->Guide);
    }
};

QTEST_MAIN(TestExplain)
#include "test_explain.moc"
