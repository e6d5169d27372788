/*
 * Checks the component's properties: their names and order, defaults, accepted ranges, access by
 * name, and the refusal of writes during an encode. Most access goes through Qt's property system,
 * so the declarations are exercised along with the setters behind them. A refused write is
 * expected to raise an error and leave the old value in place, which the tests check by reading
 * the property before and after. The last tests cover values read from the library on demand and
 * the set type behind Optimization.
 */
#include "EncoderTestSupport.h"

#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

namespace encodertest {
namespace {

using GogoTeaSettings = EncoderTest;

// Starting at propertyOffset skips what the class inherits, such as objectName of QObject, so the
// lists hold just the properties the class itself declares.
QStringList ownPropertyNames(const QMetaObject &meta)
{
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names << QString::fromLatin1(meta.property(i).name());
    return names;
}

// The lists are compared in order, so reordering the declarations fails this test as surely as
// renaming one. A new property has to be added here at its place.
TEST(GogoTeaDeclaration, PropertiesAreDeclaredByTheirNamesInOrder)
{
    EXPECT_EQ(ownPropertyNames(TGogoTea::staticMetaObject),
              QStringList({"Priority",     "UnitStates",   "VersionString", "VersionCode",     "DLLPath",
                           "AllFrames",    "Frequency",    "SourceFile",    "DestinationFile", "IsEncoding",
                           "Processors",   "Emphasis",     "UsePsyAnalize", "UseLPF",          "UseVBR",
                           "VBRLevel",     "Optimization", "EncodeFormat",  "EncodeMode",      "EncodeType",
                           "EncodeResult", "BitRate",      "ExtFilter",     "VBRBitrate",      "MSSetting"}));
    EXPECT_EQ(ownPropertyNames(TExtFilter::staticMetaObject), QStringList({"Low", "High", "Enabled"}));
    EXPECT_EQ(ownPropertyNames(TVBRBitrate::staticMetaObject), QStringList({"Enabled", "Low", "High"}));
    EXPECT_EQ(ownPropertyNames(TMSSetting::staticMetaObject), QStringList({"Enabled", "Threshold", "Power"}));
}

TEST_F(GogoTeaSettings, DefaultsAfterConstruction)
{
    // A fresh component replaces the one from the fixture, so the values below are those the
    // constructor leaves and nothing set up beforehand can show through.
    gogo = std::make_unique<TGogoTea>();
    const std::vector<std::pair<const char *, QVariant>> expected{
        {"Priority", "tpIdle"},
        {"DLLPath", ""},
        {"AllFrames", 0},
        {"Frequency", 100},
        {"SourceFile", ""},
        {"DestinationFile", ""},
        {"IsEncoding", false},
        {"Processors", 1},
        {"Emphasis", "_NO_EMPH"},
        {"UsePsyAnalize", false},
        {"UseLPF", false},
        {"UseVBR", false},
        {"VBRLevel", 5},
        {"Optimization", "[_USE_MMX,_USE_3DNOW,_USE_KNI,_USE_EX_3DNOW]"},
        {"EncodeFormat", "_FORMAT_OF_MP3"},
        {"EncodeMode", "_FILE"},
        {"EncodeType", "_JOINT"},
        {"EncodeResult", 0},
        {"BitRate", 128}};
    // Both sides are compared as text, which lets enumerators and the unit set be listed by name
    // beside plain numbers and booleans.
    for (const auto &[name, value] : expected)
        EXPECT_EQ(gogo->property(name).toString(), value.toString()) << name;

    const TExtFilter &ext = *gogo->ExtFilter();
    EXPECT_EQ(std::tuple(ext.Enabled, ext.Low, ext.High), std::tuple(false, 55, 70));
    const TVBRBitrate &vbr = *gogo->VBRBitrate();
    EXPECT_EQ(std::tuple(vbr.Enabled, vbr.Low, vbr.High), std::tuple(false, 40, 128));
    const TMSSetting &ms = *gogo->MSSetting();
    EXPECT_EQ(std::tuple(ms.Enabled, ms.Threshold, ms.Power), std::tuple(false, 75, 66));
}

// One write of an integer to a named property, and whether it must be taken.
struct RangeCase {
    const char *property;
    int value;
    bool accepted;
};

class IntegerRanges : public EncoderTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(IntegerRanges, RefusedValuesKeepTheOldOne)
{
    const RangeCase &param = GetParam();
    // Read before the write, so that a refusal can be checked against whatever value the property
    // held, without repeating the defaults here.
    const QVariant before = gogo->property(param.property);
    if (param.accepted) {
        EXPECT_TRUE(gogo->setProperty(param.property, param.value));
        EXPECT_EQ(gogo->property(param.property).toInt(), param.value);
    } else {
        expectGogoError([&] { gogo->setProperty(param.property, param.value); }, OutOfRangeMessage);
        EXPECT_EQ(gogo->property(param.property), before);
    }
}

// The cases sit on the edges: VBRLevel takes 0 and 9 but neither -1 nor 10, and Frequency starts
// at 1. BitRate 7 and Processors -3 are accepted, so those two setters do not hold their values to
// a list or a positive range.
INSTANTIATE_TEST_SUITE_P(GogoTeaSettings, IntegerRanges,
                         ::testing::Values(RangeCase{"Frequency", 0, false}, RangeCase{"Frequency", 1, true},
                                           RangeCase{"VBRLevel", -1, false}, RangeCase{"VBRLevel", 0, true},
                                           RangeCase{"VBRLevel", 9, true}, RangeCase{"VBRLevel", 10, false},
                                           RangeCase{"BitRate", 7, true}, RangeCase{"Processors", -3, true},
                                           // Enumerated properties take only their enumerators.
                                           RangeCase{"Emphasis", 2, true}, RangeCase{"Emphasis", 3, false},
                                           RangeCase{"EncodeType", 4, true}, RangeCase{"EncodeType", 5, false},
                                           RangeCase{"EncodeFormat", 3, false}, RangeCase{"EncodeMode", 2, false},
                                           RangeCase{"Priority", 3, true}, RangeCase{"Priority", 7, false}));

// The values for the two number fields of a settings object. They stand for Low and High, or for
// Threshold and Power with MSSetting.
struct ObjectCase {
    const char *property;
    int first;
    int second;
    bool accepted;
};

// Fields of a settings object as "Enabled,first,second", whatever their order.
std::string fieldsOf(const QObject &object, const char *first, const char *second)
{
    // An example is "true,0,100" for an enabled ExtFilter with Low 0 and High 100. Joining the
    // fields lets one comparison show that none of them changed, or that all three were copied.
    return object.property("Enabled").toString().toStdString() + "," + object.property(first).toString().toStdString()
           + "," + object.property(second).toString().toStdString();
}

// Any name other than the first two gives a TMSSetting, so a new kind of settings object needs its
// own branch here.
std::unique_ptr<QObject> newSettingsObject(const std::string &property)
{
    if (property == "ExtFilter")
        return std::make_unique<TExtFilter>();
    if (property == "VBRBitrate")
        return std::make_unique<TVBRBitrate>();
    return std::make_unique<TMSSetting>();
}

// Runs each case against the settings object the component already owns.
class ObjectRanges : public EncoderTest, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(ObjectRanges, WholeObjectIsCopiedOnlyWhenInRange)
{
    const ObjectCase &param = GetParam();
    const bool isMS = std::string(param.property) == "MSSetting";
    const char *first = isMS ? "Threshold" : "Low";
    const char *second = isMS ? "Power" : "High";

    // This pointer is kept through the assignment. It serves to read the fields afterwards and to
    // show that the component still has the same object.
    QObject *own = gogo->property(param.property).value<QObject *>();
    ASSERT_NE(own, nullptr);
    std::unique_ptr<QObject> given = newSettingsObject(param.property);
    // Enabled is set to true, unlike the default, so a copy that left this field out would be
    // noticed. The given object takes out-of-range numbers without complaint; the check comes when
    // it is assigned to the component.
    given->setProperty("Enabled", true);
    given->setProperty(first, param.first);
    given->setProperty(second, param.second);
    const std::string before = fieldsOf(*own, first, second);

    const auto assign = [&] { gogo->setProperty(param.property, QVariant::fromValue(given.get())); };
    if (param.accepted) {
        assign();
        EXPECT_EQ(fieldsOf(*own, first, second), fieldsOf(*given, first, second));
        // Assigning copies the fields and does not adopt the pointer. The given object is
        // destroyed at the end of the test, so a component that kept it would be left with a
        // dangling pointer.
        EXPECT_EQ(gogo->property(param.property).value<QObject *>(), own) << "the component keeps its object";
    } else {
        expectGogoError(assign, OutOfRangeMessage);
        EXPECT_EQ(fieldsOf(*own, first, second), before);
    }
}

// The fields of ExtFilter and MSSetting are held to 0 to 100, with 101 and -1 refused. VBRBitrate
// refuses negative numbers in either field but takes a High of 100000. One bad field is enough to
// refuse the whole object.
INSTANTIATE_TEST_SUITE_P(
    GogoTeaSettings, ObjectRanges,
    ::testing::Values(ObjectCase{"ExtFilter", 0, 100, true}, ObjectCase{"ExtFilter", -1, 50, false},
                      ObjectCase{"ExtFilter", 50, 101, false}, ObjectCase{"VBRBitrate", 0, 100000, true},
                      ObjectCase{"VBRBitrate", -1, 128, false}, ObjectCase{"VBRBitrate", 32, -1, false},
                      ObjectCase{"MSSetting", 100, 0, true}, ObjectCase{"MSSetting", 101, 50, false},
                      ObjectCase{"MSSetting", 75, 101, false}));

TEST_F(GogoTeaSettings, PropertiesAreReachedByName)
{
    EXPECT_TRUE(gogo->setProperty("BitRate", 192));
    EXPECT_EQ(gogo->BitRate(), 192);
    EXPECT_TRUE(gogo->setProperty("EncodeType", "_STEREO"));
    EXPECT_EQ(gogo->EncodeType(), TGogoTea::_STEREO);
    // An enumerated property can be written as a key, as the enumerator itself or as its number,
    // and the three ways lead to the same setter.
    EXPECT_TRUE(gogo->setProperty("EncodeType", QVariant::fromValue(TGogoTea::_MSSTEREO)));
    EXPECT_EQ(gogo->EncodeType(), TGogoTea::_MSSTEREO);
    EXPECT_TRUE(gogo->setProperty("Emphasis", 2));
    EXPECT_EQ(gogo->Emphasis(), TGogoTea::_CCITT_EMPH);
    EXPECT_TRUE(gogo->setProperty("Priority", "tpLower"));
    EXPECT_EQ(gogo->Priority(), ThreadPriorities::tpLower);
    // An unknown key cannot be converted to the enumeration, so setProperty returns false and the
    // setter is not reached. This differs from an unknown unit name in Optimization, which raises
    // an error below.
    EXPECT_FALSE(gogo->setProperty("EncodeType", "_QUADRO"));
    EXPECT_EQ(gogo->EncodeType(), TGogoTea::_MSSTEREO);

    // A space after the comma is accepted on reading, while the text given back has none. The two
    // units are bits 0 and 5, so the same set reads as 0x01 + 0x20 = 0x21.
    EXPECT_TRUE(gogo->setProperty("Optimization", "[_USE_MMX, _USE_SPC2]"));
    EXPECT_EQ(gogo->Optimization(), TGogoTea::TSetOfUseUnit({TGogoTea::_USE_MMX, TGogoTea::_USE_SPC2}));
    EXPECT_EQ(gogo->property("Optimization").toInt(), 0x21);
    EXPECT_TRUE(gogo->setProperty("Optimization", 0x3F));
    EXPECT_EQ(gogo->property("Optimization").toString(),
              "[_USE_MMX,_USE_3DNOW,_USE_KNI,_USE_EX_3DNOW,_USE_SPC1,_USE_SPC2]");
    expectGogoError([&] { gogo->setProperty("Optimization", "[_USE_GPU]"); }, OutOfRangeMessage);

    // The property hands out the component's own object, so a write through this pointer is seen
    // at once through ExtFilter().
    auto *ext = gogo->property("ExtFilter").value<TExtFilter *>();
    ASSERT_EQ(ext, gogo->ExtFilter());
    EXPECT_TRUE(ext->setProperty("Low", 60));
    EXPECT_EQ(gogo->ExtFilter()->Low, 60);
}

TEST_F(GogoTeaSettings, EverySetterButPriorityIsRefusedDuringAnEncode)
{
    // An encode that does not end by itself keeps the component busy for the whole loop; otherwise
    // it could finish midway and later writes would be accepted.
    startEndlessEncode();
    ASSERT_TRUE(gogo->IsEncoding());
    TVBRBitrate vbr;
    TExtFilter ext;
    TMSSetting ms;
    // The plain values differ from the constructor's defaults. Priority is left out because it may
    // be changed while encoding, as shown further down.
    const std::vector<std::pair<const char *, QVariant>> writes{{"Frequency", 7},
                                                                {"SourceFile", "other.wav"},
                                                                {"DestinationFile", "other.mp3"},
                                                                {"Processors", 2},
                                                                {"Emphasis", "_CCITT_EMPH"},
                                                                {"UsePsyAnalize", true},
                                                                {"UseLPF", true},
                                                                {"UseVBR", true},
                                                                {"VBRLevel", 1},
                                                                {"Optimization", 0},
                                                                {"EncodeFormat", "_FORMAT_OF_RIFF_WAVE"},
                                                                {"EncodeMode", "_MEMORY"},
                                                                {"EncodeType", "_MONO"},
                                                                {"BitRate", 320},
                                                                {"VBRBitrate", QVariant::fromValue(&vbr)},
                                                                {"ExtFilter", QVariant::fromValue(&ext)},
                                                                {"MSSetting", QVariant::fromValue(&ms)}};
    for (const auto &[name, value] : writes) {
        const QVariant before = gogo->property(name);
        // The name and value are captured by explicit copies because C++17 does not let a lambda
        // capture structured bindings directly.
        expectGogoError([&, name = name, value = value] { gogo->setProperty(name, value); }, BusyMessage);
        EXPECT_EQ(gogo->property(name), before) << name;
    }
    EXPECT_EQ(gogo->VBRBitrate()->Low, 40);
    EXPECT_EQ(gogo->ExtFilter()->Low, 55);
    EXPECT_EQ(gogo->MSSetting()->Threshold, 75);

    gogo->SetPriority(ThreadPriorities::tpLowest);
    EXPECT_EQ(gogo->Priority(), ThreadPriorities::tpLowest);
    // The settings objects themselves are written directly at any time, and
    // the next encode uses what they hold then.
    gogo->VBRBitrate()->High = 256;
    // The log has to exist before the abort, or the finish could arrive with nobody listening. The
    // wait then makes sure the encode is over, since the setter and PrepareEncode below are
    // refused while it runs.
    EventLog log(*gogo);
    gogo->AbortEncode();
    ASSERT_TRUE(log.waitForFinish());
    // Clears the items logged for the aborted encode, so the search below sees those of the new
    // prepare alone.
    gogoDouble_reset();
    gogo->SetUseVBR(true);
    gogo->VBRBitrate()->Enabled = true;
    gogo->PrepareEncode();
    const std::vector<ConfigItem> items = configuredItems();
    // High is the 256 written while the encode was running and Low is the untouched default of 40.
    EXPECT_NE(std::find(items.begin(), items.end(), ConfigItem{GOGO_ITEM_VBR_RANGE, 40, 256}), items.end());
}

// What the double is told to return, and what the component must then report. One result code
// serves both the unit read and the version read.
struct LibraryReadCase {
    int32_t result;
    uint32_t unitFlags;
    uint32_t versionCode;
    const char *versionText;
    uint32_t expectedUnits;
    uint32_t expectedCode;
    const char *expectedText;
};

class LibraryReads : public EncoderTest, public ::testing::WithParamInterface<LibraryReadCase> {};

TEST_P(LibraryReads, AskTheLibraryAtEachRead)
{
    const LibraryReadCase &param = GetParam();
    gogoDouble_setUnitStates(&param.result, &param.unitFlags, 1);
    gogoDouble_setVersion(param.result, param.versionCode, param.versionText);
    // The counts are taken as a starting point, so reads made earlier do not disturb the
    // differences checked below.
    const int unitReads = countCalls("MPGE_getUnitStates");
    const int versionReads = countCalls("MPGE_getVersion");

    EXPECT_EQ(gogo->UnitStates(), param.expectedUnits);
    EXPECT_EQ(gogo->VersionCode(), param.expectedCode);
    EXPECT_EQ(gogo->VersionString().toStdString(), param.expectedText);
    EXPECT_EQ(gogo->property("VersionCode").toUInt(), param.expectedCode);
    EXPECT_EQ(countCalls("MPGE_getUnitStates"), unitReads + 1);
    // Three version reads are due: VersionCode, VersionString and the property read by name each
    // ask the library once. A cached value would make the difference smaller.
    EXPECT_EQ(countCalls("MPGE_getVersion"), versionReads + 3);
}

// With result 3 the double still supplies flags and a version, but the component must ignore them
// and report zeros and an empty text.
INSTANTIATE_TEST_SUITE_P(GogoTeaSettings, LibraryReads,
                         ::testing::Values(LibraryReadCase{0, 0x0A, 0x0230, "lib 2.30", 0x0A, 0x0230, "lib 2.30"},
                                           LibraryReadCase{3, 0x0A, 0x0230, "lib 2.30", 0, 0, ""}));

// _USE_3DNOW is ordinal 1 and _USE_SPC1 ordinal 4, so the byte is 0x02 + 0x10 = 0x12. The text
// form must survive a round trip, and its brackets are required: a bare unit name raises an error,
// while "[]" is the empty set.
TEST(UseUnitSet, HoldsOrdinalNAsBitN)
{
    const TGogoTea::TSetOfUseUnit set{TGogoTea::_USE_3DNOW, TGogoTea::_USE_SPC1};
    EXPECT_EQ(set.ToByte(), 0x12);
    EXPECT_TRUE(set.Contains(TGogoTea::_USE_SPC1));
    EXPECT_FALSE(set.Contains(TGogoTea::_USE_MMX));
    EXPECT_EQ(TGogoTea::TSetOfUseUnit::FromString(set.ToString()), set);
    EXPECT_EQ(TGogoTea::TSetOfUseUnit::FromString("[]"), TGogoTea::TSetOfUseUnit());
    EXPECT_THROW(TGogoTea::TSetOfUseUnit::FromString("_USE_MMX"), EGogoTeaError);
}

}  // namespace
}  // namespace encodertest
