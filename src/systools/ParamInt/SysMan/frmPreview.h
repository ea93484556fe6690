#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Shows a generated statement text, such as the script a cluster or the time dimension would get.
// Sizable, down to the size that keeps the OK button and one line of the text whole: the text fills
// the window above a centred OK button.
class frmPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmPreview(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

    // Places the text box and the button for a window of the given size, in twips.
    void Form_Resize(int widthTwips, int heightTwips);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize leastSize() const;

    QPlainTextEdit* txtPreview;
    QPushButton* cmdOK;
};
