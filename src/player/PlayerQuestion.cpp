/*
 * Holds the fields of the question on screen and signals once per real change, however many fields
 * differ.
 */
#include "PlayerQuestion.h"

#include "PlayerTexts.h"

void PlayerQuestion::show(const PlayerQuestionFields &fields)
{
    if (fields == m_fields)
        return;
    m_fields = fields;
    emit changed();
}

QString PlayerQuestion::blankPromptMarkup(const QColor &accent) const
{
    // HexArgb yields "#AARRGGBB", so the accent's alpha is passed on.
    return PlayerTexts::blankPromptMarkup(m_fields.blankStart, m_fields.blankEnd, accent.name(QColor::HexArgb));
}
