#pragma once

// Tsettings, the options dialog `settings`: every control writes its one
// setting into the main window's encoder component at once; there is no
// apply step and no cancel. Created once at start-up and shown without
// blocking, so it can be used while a batch runs. Return presses "Ok";
// Esc closes the dialog as "Ok" does, since there is nothing to take back.

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class TGogoTea;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;

class Tsettings : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString HelpFile MEMBER HelpFile)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)

public:
    // `gogo` is the main window's encoder component; it outlives the dialog.
    explicit Tsettings(TGogoTea &gogo, QWidget *parent = nullptr);
    ~Tsettings() override;

    QStackedWidget *pages;
    QGroupBox *optionsGroup;
    QLabel *bitRateLabel, *maxBitRateLabel, *vbrQualityLabel, *modeLabel, *emphasisLabel, *priorityLabel;
    QSlider *vbrQualitySlider;
    QComboBox *emphasisBox, *priorityBox, *bitRateBox, *maxBitRateBox, *modeBox;
    QCheckBox *lowPassBox, *psychoAcousticsBox, *vbrBox;
    QPushButton *okButton;

    // F1 help: the options page of the help file in the program folder.
    QString HelpFile;
    int HelpContext = 1001;

public slots:
    void FormCreate();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox1Change();
    void ComboBox5Change();
    void TrackBar1Change();
    void CheckBox6Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void FlatButton1Click();

private:
    struct Binding;
    // The form's controls, named, placed and in tab order.
    void buildControls();
    // Each list and the slider named by its label for assistive technology.
    void nameControls();
    // Each control tied to the component setting it writes and shows.
    void bindControls();
    // Writes one setting; when the component refuses it, the refusal goes to
    // the error report and the control shows the component's value again.
    void write(const Binding &binding);
    const Binding &binding(const QWidget *control) const;

    TGogoTea &gogo_;
    std::vector<Binding> bindings_;
};
