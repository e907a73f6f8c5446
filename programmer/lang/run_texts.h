#pragma once

// Texts of runs without the window: the order their switches must keep,
// what a load leaves out and settings that could not be stored.

#include "programmer/lang/phrase.h"

namespace brennik {

// Usage errors of a run without the window, whose switches must come in
// the order -t, -ft, -l, -f.  A switch that would empty what an earlier one
// put into the buffer (a device selection after a load or a configuration
// word, a load after a configuration word).  %1 the later parameter, %2 the
// earlier one.
inline constexpr Phrase kEmptiedByALaterSwitch{
    "%1 after %2 would empty what %2 put in the buffer; in a run without the window give -t first, then -ft, then -l, then -f",
    "%1 después de %2 vaciaría lo que %2 puso en el búfer; en una ejecución sin ventana indique primero -t, luego -ft, luego -l y luego -f",
    "%1 après %2 viderait ce que %2 a mis dans le tampon ; dans une exécution sans fenêtre, donnez d'abord -t, puis -ft, puis -l, puis -f",
    "%1 depois de %2 esvaziaria o que %2 pôs no buffer; numa execução sem janela indique primeiro -t, depois -ft, depois -l e depois -f",
    "%1 na %2 zou wissen wat %2 in de buffer zette; geef in een run zonder venster eerst -t, dan -ft, dan -l, dan -f",
    "%1 dopo %2 svuoterebbe ciò che %2 ha messo nel buffer; in un'esecuzione senza finestra indicare prima -t, poi -ft, poi -l, poi -f",
    "%1 после %2 очистил бы то, что %2 поместил в буфер; при запуске без окна укажите сначала -t, затем -ft, затем -l, затем -f",
};

// Any other switch out of that order (a file type after the load it was
// meant for, a device selection after a file type).  %1 the later
// parameter, %2 the earlier one.
inline constexpr Phrase kSwitchOutOfOrder{
    "%1 after %2 is out of order (a file type applies to the -l after it); in a run without the window give -t first, then -ft, then -l, then -f",
    "%1 después de %2 está fuera de orden (un tipo de archivo vale para el -l que le sigue); en una ejecución sin ventana indique primero -t, luego -ft, luego -l y luego -f",
    "%1 après %2 n'est pas dans l'ordre (un type de fichier vaut pour le -l qui le suit) ; dans une exécution sans fenêtre, donnez d'abord -t, puis -ft, puis -l, puis -f",
    "%1 depois de %2 está fora de ordem (um tipo de ficheiro vale para o -l que o segue); numa execução sem janela indique primeiro -t, depois -ft, depois -l e depois -f",
    "%1 na %2 staat in de verkeerde volgorde (een bestandstype geldt voor de -l erna); geef in een run zonder venster eerst -t, dan -ft, dan -l, dan -f",
    "%1 dopo %2 è fuori ordine (un tipo di file vale per il -l che lo segue); in un'esecuzione senza finestra indicare prima -t, poi -ft, poi -l, poi -f",
    "%1 после %2 нарушает порядок (тип файла относится к следующему за ним -l); при запуске без окна укажите сначала -t, затем -ft, затем -l, затем -f",
};

// A parameter that is no switch (a file name without -l).  %1 the parameter,
// %2 the switch that loads it.
inline constexpr Phrase kNotASwitch{
    "%1 is not a switch: a run without the window takes switches only (to load the file give %2)",
    "%1 no es una opción: una ejecución sin ventana solo admite opciones (para cargar el archivo indique %2)",
    "%1 n'est pas une option : une exécution sans fenêtre n'accepte que des options (pour charger le fichier, donnez %2)",
    "%1 não é uma opção: uma execução sem janela só aceita opções (para carregar o ficheiro indique %2)",
    "%1 is geen schakelaar: een run zonder venster neemt alleen schakelaars (geef %2 om het bestand te laden)",
    "%1 non è un'opzione: un'esecuzione senza finestra accetta solo opzioni (per caricare il file indicare %2)",
    "%1 — не ключ: запуск без окна принимает только ключи (чтобы загрузить файл, укажите %2)",
};

// A load that kept what fits the device: what it left out, counted in the
// device's locations (bytes of a byte-wide device, words of a word-wide
// one).  %1 the file, %2 the number left out, %3 the device's name.
inline constexpr Phrase kBytesOutsideTheDevice{
    "%1: %2 bytes lie outside the %3 and were not loaded",
    "%1: %2 bytes quedan fuera del %3 y no se cargaron",
    "%1 : %2 octets se trouvent en dehors du %3 et n'ont pas été chargés",
    "%1: %2 bytes ficam fora do %3 e não foram carregados",
    "%1: %2 bytes liggen buiten de %3 en zijn niet geladen",
    "%1: %2 byte si trovano al di fuori del %3 e non sono stati caricati",
    "%1: %2 байт лежат за пределами %3 и не загружены",
};
inline constexpr Phrase kOneByteOutsideTheDevice{
    "%1: 1 byte lies outside the %3 and was not loaded",
    "%1: 1 byte queda fuera del %3 y no se cargó",
    "%1 : 1 octet se trouve en dehors du %3 et n'a pas été chargé",
    "%1: 1 byte fica fora do %3 e não foi carregado",
    "%1: 1 byte ligt buiten de %3 en is niet geladen",
    "%1: 1 byte si trova al di fuori del %3 e non è stato caricato",
    "%1: 1 байт лежит за пределами %3 и не загружен",
};
inline constexpr Phrase kWordsOutsideTheDevice{
    "%1: %2 words lie outside the %3 and were not loaded",
    "%1: %2 palabras quedan fuera del %3 y no se cargaron",
    "%1 : %2 mots se trouvent en dehors du %3 et n'ont pas été chargés",
    "%1: %2 palavras ficam fora do %3 e não foram carregadas",
    "%1: %2 woorden liggen buiten de %3 en zijn niet geladen",
    "%1: %2 parole si trovano al di fuori del %3 e non sono state caricate",
    "%1: %2 слов лежат за пределами %3 и не загружены",
};
inline constexpr Phrase kOneWordOutsideTheDevice{
    "%1: 1 word lies outside the %3 and was not loaded",
    "%1: 1 palabra queda fuera del %3 y no se cargó",
    "%1 : 1 mot se trouve en dehors du %3 et n'a pas été chargé",
    "%1: 1 palavra fica fora do %3 e não foi carregada",
    "%1: 1 woord ligt buiten de %3 en is niet geladen",
    "%1: 1 parola si trova al di fuori del %3 e non è stata caricata",
    "%1: 1 слово лежит за пределами %3 и не загружено",
};

// The settings a run changed could not be written at its end.  %1 the
// settings file, %2 why (the file or folder that failed and the system's
// reason).
inline constexpr Phrase kSettingsNotStored{
    "the settings were not stored in %1: %2",
    "la configuración no se guardó en %1: %2",
    "les réglages n'ont pas été enregistrés dans %1 : %2",
    "as configurações não foram gravadas em %1: %2",
    "de instellingen zijn niet opgeslagen in %1: %2",
    "le impostazioni non sono state salvate in %1: %2",
    "настройки не сохранены в %1: %2",
};

}  // namespace brennik
