/*
 * Keeps which quiz creation screen is open and offers two outside settings to the screen, the
 * model's availability and the redesign preference. The two show flags are stored here, while the
 * settings are read from their shared objects on each call, so the constructor's connections are
 * what announce their changes. A separate lookup turns symbol names into icon font characters.
 */
#include "QuizCreationChooser.h"

#include "LanguageModel.h"
#include "Preferences.h"

#include <QHash>

namespace {
// Reading, writing and the change filter share this key, so they can't drift apart.
const QString makerRedesignKey = QStringLiteral("AB_makerredesign");
}

QuizCreationChooser::QuizCreationChooser(QObject *parent) : QObject(parent)
{
    // Both senders are shared objects; passing this as receiver and context ends the connections
    // when the chooser is destroyed.
    connect(&LanguageModel::shared(), &LanguageModel::availabilityChanged, this,
            &QuizCreationChooser::aiAvailableChanged);
    connect(&Preferences::standard(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == makerRedesignKey)
            emit makerRedesignChanged();
    });
}

void QuizCreationChooser::setShowAIQuiz(bool show)
{
    // Opening is refused without a signal while the model is unavailable; closing isn't tied to
    // availability.
    if (show == m_showAIQuiz || (show && !aiAvailable()))
        return;
    m_showAIQuiz = show;
    emit showAIQuizChanged();
}

// Independent of the other flag: opening this one doesn't close the AI quiz, which is why back()
// clears both.
void QuizCreationChooser::setShowManualQuiz(bool show)
{
    if (show == m_showManualQuiz)
        return;
    m_showManualQuiz = show;
    emit showManualQuizChanged();
}

bool QuizCreationChooser::aiAvailable() const { return LanguageModel::shared().isAvailable(); }

bool QuizCreationChooser::makerRedesign() const { return Preferences::standard().boolOr(makerRedesignKey, false); }

// Emits nothing itself; makerRedesignChanged comes from the preferences' valueChanged signal.
void QuizCreationChooser::setMakerRedesign(bool on) { Preferences::standard().setValue(makerRedesignKey, on); }

void QuizCreationChooser::back()
{
    setShowAIQuiz(false);
    setShowManualQuiz(false);
}

// The table is built once, on the first call. Different names may share a glyph, as "doc" and
// "text.viewfinder" do, and an unknown name gives an empty string.
QString MakerSymbols::glyph(const QString &name)
{
    static const QHash<QString, QString> glyphs{
        {QStringLiteral("apple.intelligence"), QStringLiteral("\ue65f")}, // auto_awesome
        {QStringLiteral("sparkles"), QStringLiteral("\ue65f")},           // auto_awesome
        {QStringLiteral("hammer.fill"), QStringLiteral("\uea3c")},        // construction
        {QStringLiteral("plus.circle.fill"), QStringLiteral("\ue147")},   // add_circle
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("\ue6b8")}, // ios_share
        {QStringLiteral("folder"), QStringLiteral("\ue2c7")},
        {QStringLiteral("folder.open"), QStringLiteral("\ue2c8")},
        {QStringLiteral("paperclip"), QStringLiteral("\ue226")},   // attach_file
        {QStringLiteral("video.fill"), QStringLiteral("\ue04b")},  // videocam
        {QStringLiteral("waveform"), QStringLiteral("\ue1b8")},    // graphic_eq
        {QStringLiteral("trash"), QStringLiteral("\ue872")},       // delete
        {QStringLiteral("arrow.up"), QStringLiteral("\ue5d8")},
        {QStringLiteral("arrow.down"), QStringLiteral("\ue5db")},
        {QStringLiteral("ellipsis"), QStringLiteral("\ue5d4")},    // more_vert
        {QStringLiteral("chevron.down"), QStringLiteral("\ue5cf")}, // expand_more
        {QStringLiteral("chevron.right"), QStringLiteral("\ue5cc")},
        {QStringLiteral("chevron.left"), QStringLiteral("\ue5cb")},
        {QStringLiteral("doc"), QStringLiteral("\ue873")},          // description
        {QStringLiteral("doc.richtext"), QStringLiteral("\ue415")}, // picture_as_pdf
        {QStringLiteral("doc.on.doc"), QStringLiteral("\ue14d")},   // content_copy
        {QStringLiteral("square.and.arrow.down"), QStringLiteral("\ue161")}, // save
        {QStringLiteral("xmark"), QStringLiteral("\ue5cd")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("\ue002")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("\ue86c")},
        {QStringLiteral("text.viewfinder"), QStringLiteral("\ue873")},
    };
    return glyphs.value(name);
}
