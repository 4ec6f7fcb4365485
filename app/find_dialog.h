// The report box's find dialog: a text, whether case matters, next and previous.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace marlith {

class FindDialog : public QDialog {
public:
    explicit FindDialog(QWidget* parent);

    QLineEdit* text = nullptr;
    QCheckBox* matchCase = nullptr;
    QPushButton* next = nullptr;
    QPushButton* previous = nullptr;
    // Says when the text is not in the report, or when the search went round.
    QLabel* status = nullptr;
};

} // namespace marlith
