#include "TrustedDevices.h"

#include "PeerIdentity.h"
#include "Preferences.h"

#include <QCoreApplication>

#include <unicode/uchar.h>
#include <unicode/uspoof.h>

#include <memory>

namespace {
const QString Prefix = QStringLiteral("device.");
}

TrustedDevices &TrustedDevices::shared()
{
    static TrustedDevices devices(Preferences::suite(QStringLiteral("trusted-devices")));
    return devices;
}

QString TrustedDevices::keyOf(const QByteArray &deviceKey)
{
    return Prefix + QString::fromLatin1(deviceKey.toHex());
}

bool TrustedDevices::isKnown(const QByteArray &key) const
{
    return PeerIdentity::isPublicKey(key) && m_store.textValue(keyOf(key)).has_value();
}

QSet<QByteArray> TrustedDevices::keys() const
{
    QSet<QByteArray> known;
    for (const QString &k : m_store.keys())
        if (k.startsWith(Prefix))
            if (const QByteArray key = QByteArray::fromHex(k.mid(Prefix.size()).toLatin1()); PeerIdentity::isPublicKey(key))
                known.insert(key);
    return known;
}

namespace {

// Unicode's confusables (UTS #39): look-alikes of every script share one skeleton. The text itself when the
// checker is missing.
QString skeletonOf(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<USpoofChecker, decltype(&uspoof_close)> checker(uspoof_open(&status), &uspoof_close);
    if (U_FAILURE(status))
        return text;
    QString skeleton(text.size() * 4 + 16, Qt::Uninitialized);
    const int32_t length = uspoof_getSkeleton(checker.get(), 0, reinterpret_cast<const UChar *>(text.utf16()),
        int32_t(text.size()), reinterpret_cast<UChar *>(skeleton.data()), int32_t(skeleton.size()), &status);
    if (U_FAILURE(status))
        return text;
    skeleton.truncate(length);
    return skeleton;
}

} // namespace

QString TrustedDevices::nameAsShown(const QString &name)
{
    QString shown;
    shown.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        // Blank letters draw nothing: braille blank is not marked ignorable, and the fillers and Khmer inherent
        // vowels only in newer character data.
        const bool blank = c == 0x2800 || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x17B4
            || c == 0x17B5;
        if (!blank && !u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            shown.append(QChar::fromUcs4(c));
    }
    return shown;
}

QString TrustedDevices::nameAsRead(const QString &name)
{
    // Dropped before normalising, since a joiner keeps marks apart, and after it, since a full-width filler
    // becomes a plain one.
    QString text = nameAsShown(nameAsShown(name).normalized(QString::NormalizationForm_KC));
    text.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; });
    // Skeletons are of case as written ("Μ" is "M", "μ" is not "m"): folded before case and again after it.
    return skeletonOf(skeletonOf(text).toCaseFolded());
}

bool TrustedDevices::isNewDeviceOfKnownName(const QString &name, const QByteArray &key) const
{
    if (isKnown(key))
        return false;
    const QString asRead = nameAsRead(name);
    const QStringList keys = m_store.keys();
    return std::any_of(keys.begin(), keys.end(), [&](const QString &k) {
        if (!k.startsWith(Prefix))
            return false;
        const std::optional<QString> known = m_store.textValue(k);
        return known && nameAsRead(*known) == asRead;
    });
}

void TrustedDevices::remember(const QString &name, const QByteArray &key)
{
    if (PeerIdentity::isPublicKey(key) && m_store.textValue(keyOf(key)) != name)
        m_store.setText(keyOf(key), name);
}

QString TrustedDevices::warning(const QString &name, const QByteArray &key) const
{
    if (!isNewDeviceOfKnownName(name, key))
        return {};
    return QCoreApplication::translate("TrustedDevices",
        "New device: \"%1\" was confirmed before on another device. Go on only if that person is beside you "
        "and sees the same code.")
        .arg(nameAsShown(name));
}
