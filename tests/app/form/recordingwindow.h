#pragma once

#include "form/chainform.h"
#include "tests/app/form/windowfixture.h"

#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <vector>

namespace soliton {

// One error the window reported, with the state of its animation then.
struct Report {
    QString message;
    bool timerActive;
    QString startStopCaption;
};

// The base of the test objects that work one window at a time: the window
// whose error display records every report, in order, instead of showing it.
class RecordingWindowTest : public QObject {
protected:
    std::unique_ptr<ChainForm> form;
    std::vector<Report> reports;

    // A fresh window under the locale (see FreshWindow), with no reports yet.
    void MakeWindow(const QLocale& locale)
    {
        form.reset();
        form = FreshWindow(locale);
        reports.clear();
        form->ShowError = [this](const QString& message) {
            reports.push_back({message, form->Timer1->isActive(), form->Button2->text()});
        };
    }

    // The window's edit field of the given objectName.
    QLineEdit* Field(const QString& name) const
    {
        return form->findChild<QLineEdit*>(name);
    }
};

} // namespace soliton
