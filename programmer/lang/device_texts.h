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

// The status bar after Read All was cancelled: %1 locations read of %2.
inline constexpr Phrase kReadCancelledInCode{
    "Read cancelled after %1 of %2 in the code: the rest of the code is 0 and nothing after it was read.",
    "Lectura cancelada tras %1 de %2 en el código: el resto del código es 0 y no se leyó nada más.",
    "Lecture annulée après %1 sur %2 dans le code : le reste du code vaut 0 et rien d'autre n'a été lu.",
    "Leitura cancelada após %1 de %2 no código: o resto do código é 0 e nada mais foi lido.",
    "Lezen geannuleerd na %1 van %2 in de code: de rest van de code is 0 en verder is niets gelezen.",
    "Lettura annullata dopo %1 di %2 nel codice: il resto del codice è 0 e nient'altro è stato letto.",
    "Чтение отменено после %1 из %2 в коде: остаток кода равен 0, больше ничего не прочитано.",
};
inline constexpr Phrase kReadCancelledInData{
    "Read cancelled after %1 of %2 in the data: the rest of the data is 0 and the configuration was not read.",
    "Lectura cancelada tras %1 de %2 en los datos: el resto de los datos es 0 y la configuración no se leyó.",
    "Lecture annulée après %1 sur %2 dans les données : le reste des données vaut 0 et la configuration n'a pas "
    "été lue.",
    "Leitura cancelada após %1 de %2 nos dados: o resto dos dados é 0 e a configuração não foi lida.",
    "Lezen geannuleerd na %1 van %2 in de data: de rest van de data is 0 en de configuratie is niet gelezen.",
    "Lettura annullata dopo %1 di %2 nei dati: il resto dei dati è 0 e la configurazione non è stata letta.",
    "Чтение отменено после %1 из %2 в данных: остаток данных равен 0, конфигурация не прочитана.",
};

inline constexpr Phrase kReadCancelledInConfiguration{
    "Read cancelled in the configuration: the code and the data were read whole, the configuration was left as it "
    "was.",
    "Lectura cancelada en la configuración: el código y los datos se leyeron completos, la configuración quedó como "
    "estaba.",
    "Lecture annulée dans la configuration : le code et les données ont été lus en entier, la configuration est "
    "restée telle quelle.",
    "Leitura cancelada na configuração: o código e os dados foram lidos por inteiro, a configuração ficou como "
    "estava.",
    "Lezen geannuleerd in de configuratie: code en data zijn helemaal gelezen, de configuratie is gebleven zoals "
    "ze was.",
    "Lettura annullata nella configurazione: codice e dati sono stati letti per intero, la configurazione è rimasta "
    "com'era.",
    "Чтение отменено в конфигурации: код и данные прочитаны полностью, конфигурация осталась прежней.",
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
