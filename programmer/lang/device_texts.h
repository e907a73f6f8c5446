#pragma once

// What brennik asks during a device operation beside the numbered texts.

#include "programmer/lang/phrase.h"

namespace brennik {

// An AVR whose signature bytes are not the selected device's.  %1 the three
// bytes read ("1E-91-01").
inline constexpr Phrase kWrongSignature{
    "Wrong Signature found! (%1)\nDo you want to continue?",
    "¡Se encontró una firma incorrecta! (%1)\n¿Desea continuar?",
    "Signature incorrecte trouvée ! (%1)\nVoulez-vous continuer ?",
    "Assinatura incorreta encontrada! (%1)\nDeseja continuar?",
    "Verkeerde signatuur gevonden! (%1)\nWilt u doorgaan?",
    "Trovata una firma errata! (%1)\nVuoi continuare?",
    "Обнаружена неверная сигнатура! (%1)\nПродолжить?",
};

}  // namespace brennik
