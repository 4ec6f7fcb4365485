/*
 * Lays out the find dialog's widgets and hands them out through accessors. The dialog finds
 * nothing by itself, so its owner must connect Next and Previous.
 */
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

    text_ = new QLineEdit(this);
    auto* label = new QLabel(QStringLiteral("Fi&nd:"), this);
    label->setBuddy(text_);
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    status_ = new QLabel(this);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    next_ = buttons->addButton(QStringLiteral("Find &Next"), QDialogButtonBox::ActionRole);
    previous_ = buttons->addButton(QStringLiteral("Find &Previous"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    // Enter in the text field presses Find Next.
    next_->setDefault(true);
    // Close raises rejected, which hides the dialog; the object stays, so its text is kept for the
    // next search.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text_, 0, 1);
    grid->addWidget(matchCase_, 1, 1);
    grid->addWidget(status_, 2, 0, 1, 2);
    grid->addWidget(buttons, 0, 2, 4, 1);
    // Row 3 takes the spare height, which keeps the three rows of controls at the top, beside the
    // buttons.
    grid->setRowStretch(3, 1);
    grid->setColumnMinimumWidth(1, 200);
}

} // namespace marlith
