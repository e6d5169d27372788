#include "StatusPanels.h"

#include "MainLayout.h"

#include <QHBoxLayout>
#include <QLabel>

StatusPanels::StatusPanels(QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setFixedWidth(MainLayout::statusPanelWidths[i]);
        panels_[i]->setTextFormat(Qt::PlainText);
        panels_[i]->setIndent(2);
        layout->addWidget(panels_[i]);
    }
    layout->addStretch();
}

void StatusPanels::setText(int panel, const QString &text)
{
    panels_[panel]->setText(text);
}

QString StatusPanels::text(int panel) const
{
    return panels_[panel]->text();
}
