#include "StatusPanels.h"

#include "MainLayout.h"

#include <QHBoxLayout>
#include <QLabel>

StatusPanels::StatusPanels(QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    for (QLabel *&panel : panels_) {
        panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setIndent(2);
        layout->addWidget(panel);
    }
    // Fixed names for assistive technology; what a panel says is its
    // description, which follows its text.
    panels_[0]->setAccessibleName(QStringLiteral("Status"));
    panels_[1]->setAccessibleName(QStringLiteral("Progress"));
    // The last panel takes what is left, as a status bar's last panel does:
    // the bar is narrower than the two widths and the gap together. Its
    // text never pushes it wider.
    panels_[0]->setFixedWidth(MainLayout::statusPanel0Width);
    panels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->setStretch(1, 1);
}

void StatusPanels::setText(int panel, const QString &text)
{
    panels_[panel]->setText(text);
    panels_[panel]->setAccessibleDescription(text);
}

QString StatusPanels::text(int panel) const
{
    return panels_[panel]->text();
}
