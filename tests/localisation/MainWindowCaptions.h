/*
 * Pairs translation keys with the English captions they replace, as one table that tests can loop
 * over. ShippedLanguagesTest turns it into QString pairs and checks the language files against it,
 * English.lng even entry by entry, so the order and the exact spelling here matter as much as the
 * set of keys.
 */
#pragma once

// The keys of the main window's Language1 in their order, with the captions
// they replace: the main window's, then the output dialog's.

struct MainWindowCaption {
    // Written in lower case and compared exactly, so a language file that spells a key with a
    // capital letter counts as having an unknown key.
    const char *key;
    // Read as UTF-8 when converted to QString.
    const char *original;
};

// A new row makes the tests demand that key from each shipped language file. In English.lng it
// must also stand at the same position, because that comparison is made in order.
inline constexpr MainWindowCaption mainWindowCaptionTable[] = {
    {"main.caption", "Lumiq MP3 encoder"},
    {"main.toolbutton1.caption", "Add Files"},
    {"main.toolbutton2.caption", "Delete"},
    {"main.toolbutton4.caption", "Covert"},
    {"main.toolbutton5.caption", "Stop"},
    {"main.toolbutton7.caption", "Settings"},
    {"main.file1.caption", "File"},
    {"main.conversion1.caption", "Action"},
    {"main.options1.caption", "Options"},
    {"main.help1.caption", "Help"},
    {"main.addfile2.caption", "Add File(s)"},
    {"main.removefile1.caption", "Remove File"},
    {"main.clearfilelist1.caption", "Clear File List"},
    {"main.exit1.caption", "Exit"},
    {"main.conver1.caption", "Convert"},
    {"main.stopconversion1.caption", "Stop conversion"},
    {"main.configure1.caption", "Configure..."},
    {"main.language2.caption", "Language..."},
    {"main.output1.caption", "Output..."},
    {"main.contents1.caption", "Contents"},
    {"main.homepage1.caption", "Home Page"},
    {"main.echsupport1.caption", "Tech Support"},
    {"main.lumiqsoftwareproducts1.caption", "Lumiq Software Products"},
    {"main.about1.caption", "About"},
    {"main.addfile1.caption", "Add File"},
    {"main.deletefile1.caption", "Delete File"},
    {"main.clearall1.caption", "Clear All"},
    {"main.convert1.caption", "Convert"},
    {"outputdlg.caption", "Output"},
    {"outputdlg.groupbox1.caption", "Where the MP3 files go"},
    {"outputdlg.radiobutton1.caption", "Beside each WAV file"},
    {"outputdlg.radiobutton2.caption", "In this folder:"},
    {"outputdlg.button3.caption", "Browse..."},
    {"outputdlg.checkbox1.caption", "Keep the folders found below an added folder"},
    {"outputdlg.groupbox2.caption", "File name"},
    {"outputdlg.label3.caption", "A / makes a subfolder."},
    {"outputdlg.label4.caption", "Example:"},
    {"outputdlg.groupbox3.caption", "When the MP3 file exists"},
    {"outputdlg.radiobutton3.caption", "Replace it"},
    {"outputdlg.radiobutton4.caption", "Skip the WAV file"},
    {"outputdlg.radiobutton5.caption", "Keep both: name (2).mp3"},
    {"outputdlg.button1.caption", "Ok"},
    {"outputdlg.button2.caption", "Cancel"},
    {"outputdlg.button4.caption", "Help"},
};
