/*
 * Keeps texts under string keys in an INI file through QSettings. Setting a text runs it through
 * encode, which picks a string or a byte array, and reading runs it through decode, which tells
 * the two apart by the stored type alone. Each change ends in writeThrough, so a failed write
 * reaches the caller as an exception.
 */
#include "qt/services/QtSettingsStore.h"

#include "qt/services/AppLocations.h"

#include <QByteArray>
#include <QSettings>

#include <stdexcept>

namespace brimwall::qt {

namespace {

QString qkey(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())); }

// The INI file holds UTF-8, which cannot carry a lone surrogate. Such a text is kept as
// its raw UTF-16 code units instead, so every text reads back exactly as it was set.
bool isWellFormed(TextView text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate needs a low one right after it: D83D DE00 passes, D83D at the end
            // or before 0041 does not.
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            // Steps over the low half, which the next branch would otherwise take for a lone one.
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

QVariant encode(TextView value)
{
    if (isWellFormed(value))
        return QString::fromStdU16String(Text(value));
    QByteArray units;
    units.reserve(qsizetype(value.size() * 2));
    for (char16_t u : value) {
        // Low byte first on every machine, the order decode relies on: D83D is stored as 3D D8.
        units.append(char(u & 0xFF));
        units.append(char(u >> 8));
    }
    return units;
}

Text decode(const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QByteArray) {
        const QByteArray units = stored.toByteArray();
        Text text;
        text.reserve(std::size_t(units.size() / 2));
        // Without quint8, a low byte of 80 or more could be sign-extended and overwrite the high
        // one. An odd last byte is ignored.
        for (qsizetype i = 0; i + 1 < units.size(); i += 2)
            text.push_back(char16_t(quint8(units[i]) | (quint8(units[i + 1]) << 8)));
        return text;
    }
    return stored.toString().toStdU16String();
}

} // namespace

QString QtSettingsStore::defaultFile() { return AppLocations::settingsFile(); }

QtSettingsStore::QtSettingsStore() : QtSettingsStore(defaultFile()) {}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::fileName() const { return settings_->fileName(); }

bool QtSettingsStore::hasKey(std::string_view key) const { return settings_->contains(qkey(key)); }

Text QtSettingsStore::get(std::string_view key) const
{
    const QVariant stored = settings_->value(qkey(key));
    // A missing key reads as an empty text, just like a stored empty one; hasKey tells them apart.
    return stored.isValid() ? decode(stored) : Text();
}

void QtSettingsStore::set(std::string_view key, TextView value)
{
    settings_->setValue(qkey(key), encode(value));
    writeThrough();
}

void QtSettingsStore::remove(std::string_view key)
{
    // QSettings takes the empty key for "every key".
    if (key.empty())
        return;
    settings_->remove(qkey(key));
    writeThrough();
}

void QtSettingsStore::writeThrough()
{
    // sync returns nothing, so a failure shows only in status.
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw std::runtime_error("the settings file " + settings_->fileName().toStdString() + " could not be written");
}

} // namespace brimwall::qt
