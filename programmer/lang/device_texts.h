#pragma once

// What brennik asks and says during a device operation beside the numbered
// texts.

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

// The progress window's step from Cancel until the operation has stopped.
inline constexpr Phrase kStopping{
    "Stopping...", "Deteniendo...", "Arrêt en cours...", "Parando...", "Bezig met stoppen...",
    "Arresto in corso...", "Остановка...",
};

// The status bar after Read All was cancelled (its first panel is narrow):
// %1 locations read of %2 in the code or in the data; the rest of that part
// is 0, and nothing after it was read.
inline constexpr Phrase kReadCancelledInCode{
    "Cancelled: %1/%2 read",   "Cancelado en %1/%2",      "Annulé : %1/%2 lus",      "Cancelado: %1/%2 lidos",
    "Gestopt bij %1/%2",       "Annullato: %1/%2 letti",  "Прервано на %1/%2",
};
inline constexpr Phrase kReadCancelledInData{
    "Cancelled in data: %1/%2",  "Cancelado en datos: %1/%2", "Données annulées : %1/%2",
    "Cancelado em dados: %1/%2", "Gestopt in data: %1/%2",    "Annullato nei dati: %1/%2",
    "Прервано в данных: %1/%2",
};
// Cancelled in the configuration (or the lock bits), which stays as it was.
inline constexpr Phrase kReadCancelledInConfiguration{
    "Configuration not read",       "Configuración no leída",       "Configuration non lue",
    "Configuração não lida",        "Configuratie niet gelezen",    "Configurazione non letta",
    "Конфигурация не прочитана",
};

// The status bar after a command that Cancel cut short (its first panel is
// narrow).  Verify and Blank Check give no verdict; an erase leaves the chip
// partly erased (Program All's erase too).
inline constexpr Phrase kVerifyCancelled{
    "Verify cancelled",       "Verificación cancelada", "Vérification annulée",  "Verificação cancelada",
    "Verifiëren gestopt",     "Verifica annullata",     "Верификация прервана",
};
inline constexpr Phrase kBlankCheckCancelled{
    "Blank check cancelled",     "Prueba de vacío cancelada", "Test de virginité annulé",
    "Teste de vazio cancelado",  "Leegtest gestopt",          "Verifica se vuoto annullata",
    "Проверка чистоты прервана",
};
inline constexpr Phrase kEraseCancelled{
    "Erase cancelled",  "Borrado cancelado",        "Effacement annulé", "Apagamento cancelado",
    "Wissen gestopt",   "Cancellazione annullata", "Стирание прервано",
};
// Program All (and the smartcard tools' writes): %1 locations of the code
// written, or of the data (the code whole); nothing after them was written.
inline constexpr Phrase kProgramCancelledInCode{
    "Cancelled: %1 written",   "Cancelado: %1 escritos", "Annulé : %1 écrits",   "Cancelado: %1 gravados",
    "Gestopt: %1 geschreven",  "Annullato: %1 scritti",  "Прервано: записано %1",
};
inline constexpr Phrase kProgramCancelledInData{
    "Data: cancelled at %1",  "Datos: cancelado en %1", "Données : annulé à %1",   "Dados: cancelado em %1",
    "Data: gestopt bij %1",   "Dati: annullato a %1",   "Данные: прервано на %1",
};
// Cancelled in the configuration (the lock bits, the fuses), which may be
// partly written.
inline constexpr Phrase kProgramCancelledInConfiguration{
    "Configuration cancelled",       "Configuración cancelada",  "Configuration annulée",
    "Configuração cancelada",        "Configuratie gestopt",     "Configurazione annullata",
    "Конфигурация прервана",
};

// Program Config ended by Cancel.
inline constexpr Phrase kConfigCancelled{
    "Programming the configuration was cancelled: the configuration may be partly written.",
    "Se canceló la programación de la configuración: la configuración puede haber quedado escrita en parte.",
    "La programmation de la configuration a été annulée : la configuration est peut-être écrite en partie.",
    "A programação da configuração foi cancelada: a configuração pode ter ficado gravada em parte.",
    "Het programmeren van de configuratie is geannuleerd: de configuratie is mogelijk gedeeltelijk geschreven.",
    "La programmazione della configurazione è stata annullata: la configurazione potrebbe essere scritta solo in "
    "parte.",
    "Программирование конфигурации отменено: конфигурация может быть записана частично.",
};

}  // namespace brennik
