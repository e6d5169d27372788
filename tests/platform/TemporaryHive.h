/*
 * Gives each test a registry file of its own. The fixture makes a temporary folder and points
 * WAVFORGE_REGISTRY at a path inside it; the variable's former state comes back when the fixture
 * is destroyed. The hive file itself is not created here, so a test starts without one until it
 * writes.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const std::optional<QByteArray> &value)
        : name_(name)
        , saved_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        apply(value);
    }
    ~ScopedEnvironment() { apply(saved_); }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    void apply(const std::optional<QByteArray> &value) const
    {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }

    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char *name_;
    std::optional<QByteArray> saved_;
};

// Points the registry at a hive file in a fresh temporary folder.
class TemporaryHive : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString path(const QString &name) const { return folder_.filePath(name); }
    QString hivePath() const { return path(QStringLiteral("registry.reg")); }

    static QByteArray fileContent(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void setFileContent(const QString &fileName, const QByteArray &content)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

private:
    QTemporaryDir folder_;
    // Must stay declared after folder_: members are built in that order, and hivePath() needs the
    // folder.
    ScopedEnvironment registry_{"WAVFORGE_REGISTRY", QFile::encodeName(hivePath())};
};
