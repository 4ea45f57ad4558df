/*
 * Builds study cards from the loaded quiz and keeps track of which are turned over. The view model
 * binding turns a change of data or bundle folder into cardsChanged, whose first listener refills
 * the card model from loadedCards(). Flips take their own path through flipCard() and
 * flippedChanged, without rebuilding any rows. The flashcards setting isn't stored here but read
 * from the shared Preferences on each call.
 */
#include "StudyDeck.h"

#include "LumoretViewModel.h"
#include "PlayerKeys.h"
#include "PlayerTexts.h"
#include "Preferences.h"
#include "QuizFileLoader.h"
#include "TextOrder.h"

#include <QImageReader>
#include <QUrl>
#include <algorithm>

namespace {
const QString FlashcardsKey = QString::fromLatin1(PlayerKeys::StudyFlashcards);
}

StudyDeck::StudyDeck(QObject *parent)
    : QObject(parent),
      m_cards(this),
      m_vm(
          [this](LumoretViewModel &vm) {
              for (auto signal : {&LumoretViewModel::dataChanged, &LumoretViewModel::bundleFolderChanged})
                  m_vm.follow(&vm, signal, this, &StudyDeck::cardsChanged);
          },
          [this] { emit cardsChanged(); })
{
    // Connected in the constructor, ahead of outside listeners, so with direct connections they
    // find the rows already replaced when cardsChanged reaches them.
    connect(this, &StudyDeck::cardsChanged, this, [this] { m_cards.setRows(loadedCards()); });
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == FlashcardsKey)
            emit flashcardsChanged();
    });
}

void StudyDeck::setViewModel(LumoretViewModel *vm)
{
    if (m_vm.bind(vm))
        emit viewModelChanged();
}

bool StudyDeck::hasQuiz() const { return m_vm && m_vm->session().data().has_value(); }

PlayList StudyDeck::studySet(const LumoretData &data)
{
    PlayList set = playOrder(data);
    set.removeIf([](const QuestionEntry &entry) { return namesKind(entry.second, QuestionKind::Explain); });
    return set;
}

QList<StudyCard> StudyDeck::loadedCards() const
{
    QList<StudyCard> cards;
    if (!hasQuiz())
        return cards;
    const QString bundle = m_vm->bundleFolder();
    for (const QuestionEntry &entry : studySet(*m_vm->session().data())) {
        const Question &q = entry.second;
        QString imageUrl;
        if (!bundle.isEmpty()) {
            const std::optional<QString> path = QuizFileLoader::questionImagePath(bundle, q);
            if (path && QImageReader(*path).canRead())
                imageUrl = QUrl::fromLocalFile(*path).toString();
        }
        std::optional<QuestionMedia> media;
        if (q.media)
            media = *q.media;
        cards.append({entry.first, PlayerTexts::studyQuestion(entry.first, q), PlayerTexts::studyAnswerText(q), imageUrl,
                      media});
    }
    return cards;
}

bool StudyDeck::flashcards() const { return Preferences::shared().flag(FlashcardsKey); }

QStringList StudyDeck::flippedKeys() const
{
    QStringList keys(m_flipped.begin(), m_flipped.end());
    // QSet iterates in no fixed order, so sorting keeps the list the same for the same keys.
    std::sort(keys.begin(), keys.end(), TextOrder::plainLess);
    return keys;
}

void StudyDeck::flipCard(const QString &key)
{
    // remove() returns false when the key wasn't in the set, so one call turns the card over and
    // the next turns it back.
    if (!m_flipped.remove(key))
        m_flipped.insert(key);
    m_cards.setFlippedKeys(m_flipped);
    emit flippedChanged();
}

void StudyDeck::flipCardAt(int row)
{
    if (row >= 0 && row < m_cards.rows().size())
        flipCard(m_cards.rows().at(row).key);
}

int StudyDeck::pageAfterKey(int key, int current, int count)
{
    int page = -1;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp: page = current - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown: page = current + 1; break;
    case Qt::Key_Home: page = 0; break;
    case Qt::Key_End: page = count - 1; break;
    default: return -1;
    }
    // std::clamp needs a lower bound no greater than the upper, hence the check for an empty deck.
    // With 5 cards, Right on page 4 gives 5, clamped to 4; Left on page 0 gives -1, clamped to 0.
    return count > 0 ? std::clamp(page, 0, count - 1) : -1;
}

#include "moc_StudyDeck.cpp"
