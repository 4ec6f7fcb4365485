#include "app/find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace marlith {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Find"));
    setObjectName("FindDialog");

    text = new QLineEdit(this);
    auto* label = new QLabel(QStringLiteral("Fi&nd:"), this);
    label->setBuddy(text);
    matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    status = new QLabel(this);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    next = buttons->addButton(QStringLiteral("Find &Next"), QDialogButtonBox::ActionRole);
    previous = buttons->addButton(QStringLiteral("Find &Previous"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    next->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text, 0, 1);
    grid->addWidget(matchCase, 1, 1);
    grid->addWidget(status, 2, 0, 1, 2);
    grid->addWidget(buttons, 0, 2, 4, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnMinimumWidth(1, 200);
}

} // namespace marlith
