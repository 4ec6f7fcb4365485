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

    QLineEdit* Text() { return text_; }
    QCheckBox* MatchCase() { return matchCase_; }
    QPushButton* Next() { return next_; }
    QPushButton* Previous() { return previous_; }
    // Says when the text is not in the report, or when the search went round.
    QLabel* Status() { return status_; }

private:
    QLineEdit* text_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    QLabel* status_ = nullptr;
};

} // namespace marlith
