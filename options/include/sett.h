#pragma once

// Tsettings, the options dialog `settings`: every control writes its one
// setting into the main window's encoder component at once; there is no
// apply step and no cancel. Created once at start-up and shown without
// blocking, so it can be used while a batch runs.

#include <QString>
#include <QWidget>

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

class Tsettings : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString HelpFile MEMBER HelpFile)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)

public:
    // `gogo` is the main window's encoder component; it outlives the dialog.
    explicit Tsettings(TGogoTea &gogo, QWidget *parent = nullptr);
    ~Tsettings() override;

    QStackedWidget *Notebook1;
    QGroupBox *GroupBox3;
    QLabel *Label2, *Label4, *Label3, *Label8, *Label1, *Label5;
    QSlider *TrackBar1;
    QComboBox *ComboBox1, *ComboBox5, *ComboBox2, *ComboBox3, *ComboBox4;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox6;
    QPushButton *Button1;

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
    // Writes one setting; when the component refuses it, the refusal goes to
    // the error report and the control shows the component's value again.
    void write(const Binding &binding);
    const Binding &binding(const QWidget *control) const;

    TGogoTea &gogo_;
    std::vector<Binding> bindings_;
};
