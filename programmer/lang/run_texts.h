#pragma once

// Texts of the command line and of runs without the window: usage errors
// (the order the switches must keep among them), the actions a run left
// out and why, what a load leaves out (which the window says too, and asks
// about before a save would lose it) and settings that could not be
// stored.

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

// A text and its detail after a colon: a parameter and what is wrong with
// it ("-t999: no device number 999"), a record's place and why it was
// refused, the hardware dialog's ports that cannot be used and why
// ("Com 2, Com 3: there is no such port").
inline constexpr Phrase kTextWithDetail{
    "%1: %2", "%1: %2", "%1 : %2", "%1: %2", "%1: %2", "%1: %2", "%1: %2",
};

// A switch no run knows.  %1 the parameter.
inline constexpr Phrase kUnknownSwitch{
    "unknown switch %1",
    "opción desconocida %1",
    "option inconnue %1",
    "opção desconhecida %1",
    "onbekende schakelaar %1",
    "opzione sconosciuta %1",
    "неизвестный ключ %1",
};

// A switch given without its value.  %1 the switch (-s), %2 what its value
// is (one of the kValue phrases below).
inline constexpr Phrase kSwitchNeedsValue{
    "%1 needs %2 right after it (%1VALUE)",
    "%1 necesita %2 justo después (%1VALOR)",
    "%1 attend %2 juste après (%1VALEUR)",
    "%1 precisa de %2 logo a seguir (%1VALOR)",
    "%1 heeft direct erna %2 nodig (%1WAARDE)",
    "%1 richiede %2 subito dopo (%1VALORE)",
    "после %1 сразу укажите %2 (%1ЗНАЧЕНИЕ)",
};
inline constexpr Phrase kValueFileType{
    "a file type 1 to 7",
    "un tipo de archivo del 1 al 7",
    "un type de fichier de 1 à 7",
    "um tipo de ficheiro de 1 a 7",
    "een bestandstype 1 tot 7",
    "un tipo di file da 1 a 7",
    "тип файла от 1 до 7",
};
inline constexpr Phrase kValueFileName{
    "a file name", "un nombre de archivo", "un nom de fichier", "um nome de ficheiro", "een bestandsnaam",
    "un nome di file", "имя файла",
};
inline constexpr Phrase kValueDeviceNumber{
    "a device number",      "un número de dispositivo", "un numéro de composant", "um número de dispositivo",
    "een componentnummer", "un numero di dispositivo", "номер устройства",
};
inline constexpr Phrase kValueProgrammerType{
    "a programmer type 0 to 10 or 99",
    "un tipo de programador del 0 al 10 o 99",
    "un type de programmateur de 0 à 10 ou 99",
    "um tipo de programador de 0 a 10 ou 99",
    "een programmertype 0 tot 10 of 99",
    "un tipo di programmatore da 0 a 10 o 99",
    "тип программатора от 0 до 10 или 99",
};
inline constexpr Phrase kValuePortNumber{
    "a port number 1 to 4",
    "un número de puerto del 1 al 4",
    "un numéro de port de 1 à 4",
    "um número de porta de 1 a 4",
    "een poortnummer 1 tot 4",
    "un numero di porta da 1 a 4",
    "номер порта от 1 до 4",
};
inline constexpr Phrase kValueConfigWord{
    "a hexadecimal configuration word",
    "una palabra de configuración hexadecimal",
    "un mot de configuration hexadécimal",
    "uma palavra de configuração hexadecimal",
    "een hexadecimaal configuratiewoord",
    "una parola di configurazione esadecimale",
    "шестнадцатеричное слово конфигурации",
};

// Values that name nothing (after kTextWithDetail's parameter).  %1 the
// value as given.
inline constexpr Phrase kNoDeviceNumber{
    "no device number %1",
    "no hay ningún dispositivo con el número %1",
    "aucun composant ne porte le numéro %1",
    "não há nenhum dispositivo com o número %1",
    "er is geen component met nummer %1",
    "nessun dispositivo ha il numero %1",
    "нет устройства с номером %1",
};
inline constexpr Phrase kNoProgrammerType{
    "no programmer type %1 (0 to 10, or 99)",
    "no hay ningún tipo de programador %1 (de 0 a 10, o 99)",
    "aucun type de programmateur %1 (de 0 à 10, ou 99)",
    "não há nenhum tipo de programador %1 (de 0 a 10, ou 99)",
    "er is geen programmertype %1 (0 tot 10, of 99)",
    "nessun tipo di programmatore %1 (da 0 a 10, o 99)",
    "нет типа программатора %1 (от 0 до 10 или 99)",
};
inline constexpr Phrase kPortNumberRange{
    "the port number is 1 to 4",
    "el número de puerto va del 1 al 4",
    "le numéro de port va de 1 à 4",
    "o número da porta vai de 1 a 4",
    "het poortnummer is 1 tot 4",
    "il numero di porta va da 1 a 4",
    "номер порта — от 1 до 4",
};
// A number switch with text after its number ("-t67 ", "-o2x", "-f3FF1;"),
// one phrase a switch.  %1 the parameter, %2 what follows the number, both
// quoted, %3 the number as given.
inline constexpr Phrase kDeviceNumberFollowed{
    "%1: %2 follows the device number %3; a device number has nothing after it",
    "%1: %2 sigue al número de dispositivo %3; un número de dispositivo no lleva nada detrás",
    "%1 : %2 suit le numéro de composant %3 ; rien ne doit suivre un numéro de composant",
    "%1: %2 vem depois do número de dispositivo %3; um número de dispositivo não leva nada depois",
    "%1: %2 staat achter het componentnummer %3; achter een componentnummer mag niets staan",
    "%1: %2 segue il numero di dispositivo %3; dopo un numero di dispositivo non deve esserci nulla",
    "%1: после номера устройства %3 стоит %2; после номера устройства ничего не должно быть",
};
inline constexpr Phrase kProgrammerTypeFollowed{
    "%1: %2 follows the programmer type %3; the programmer type is 0 to 10 or 99, with nothing after it",
    "%1: %2 sigue al tipo de programador %3; el tipo de programador va del 0 al 10 o es 99, sin nada detrás",
    "%1 : %2 suit le type de programmateur %3 ; le type de programmateur va de 0 à 10 ou vaut 99, sans rien après",
    "%1: %2 vem depois do tipo de programador %3; o tipo de programador vai de 0 a 10 ou é 99, sem nada depois",
    "%1: %2 staat achter het programmertype %3; het programmertype is 0 tot 10 of 99, zonder iets erachter",
    "%1: %2 segue il tipo di programmatore %3; il tipo di programmatore va da 0 a 10 o è 99, senza nulla dopo",
    "%1: после типа программатора %3 стоит %2; тип программатора — от 0 до 10 или 99, и после него ничего не должно быть",
};
inline constexpr Phrase kConfigWordFollowed{
    "%1: %2 follows the configuration word %3; the configuration word is a hexadecimal number from 0 to FFFF, with "
    "nothing after it",
    "%1: %2 sigue a la palabra de configuración %3; la palabra de configuración es un número hexadecimal de 0 a "
    "FFFF, sin nada detrás",
    "%1 : %2 suit le mot de configuration %3 ; le mot de configuration est un nombre hexadécimal de 0 à FFFF, sans "
    "rien après",
    "%1: %2 vem depois da palavra de configuração %3; a palavra de configuração é um número hexadecimal de 0 a "
    "FFFF, sem nada depois",
    "%1: %2 staat achter het configuratiewoord %3; het configuratiewoord is een hexadecimaal getal van 0 tot en met "
    "FFFF, zonder iets erachter",
    "%1: %2 segue la parola di configurazione %3; la parola di configurazione è un numero esadecimale da 0 a FFFF, "
    "senza nulla dopo",
    "%1: после слова конфигурации %3 стоит %2; слово конфигурации — шестнадцатеричное число от 0 до FFFF, и после "
    "него ничего не должно быть",
};
inline constexpr Phrase kPortNumberFollowed{
    "%1: %2 follows the port number %3; the port number is 1 to 4, with nothing after it",
    "%1: %2 sigue al número de puerto %3; el número de puerto va del 1 al 4, sin nada detrás",
    "%1 : %2 suit le numéro de port %3 ; le numéro de port va de 1 à 4, sans rien après",
    "%1: %2 vem depois do número da porta %3; o número da porta vai de 1 a 4, sem nada depois",
    "%1: %2 staat achter het poortnummer %3; het poortnummer is 1 tot 4, zonder iets erachter",
    "%1: %2 segue il numero di porta %3; il numero di porta va da 1 a 4, senza nulla dopo",
    "%1: после номера порта %3 стоит %2; номер порта — от 1 до 4, и после него ничего не должно быть",
};

// -ft with more than one character after it (after kTextWithDetail's
// parameter).
inline constexpr Phrase kFileTypeOneDigit{
    "the file type is the one digit after -ft",
    "el tipo de archivo es la única cifra tras -ft",
    "le type de fichier est le seul chiffre après -ft",
    "o tipo de ficheiro é o único algarismo após -ft",
    "het bestandstype is het ene cijfer na -ft",
    "il tipo di file è l'unica cifra dopo -ft",
    "тип файла — одна цифра после -ft",
};

// Switches that do not apply to the device of a run without the window
// (after kTextWithDetail's parameter).  %1 the device's name.
inline constexpr Phrase kDeviceHasNoConfigWord{
    "the %1 has no configuration word",
    "el %1 no tiene palabra de configuración",
    "le %1 n'a pas de mot de configuration",
    "o %1 não tem palavra de configuração",
    "de %1 heeft geen configuratiewoord",
    "il %1 non ha una parola di configurazione",
    "у %1 нет слова конфигурации",
};
inline constexpr Phrase kSmartcardNotForDevice{
    "smartcard mode reads and programs I2C EEPROMs only, not the %1",
    "el modo tarjeta inteligente solo lee y programa EEPROM I2C, no el %1",
    "le mode carte à puce ne lit et ne programme que des EEPROM I2C, pas le %1",
    "o modo cartão inteligente só lê e programa EEPROM I2C, não o %1",
    "de smartcardmodus leest en programmeert alleen I2C-EEPROM's, niet de %1",
    "la modalità smartcard legge e programma solo EEPROM I2C, non il %1",
    "режим смарт-карты читает и программирует только EEPROM I2C, а не %1",
};

// The actions of a run, as its lines name them.  %1 of kRunActionSave the
// file.
inline constexpr Phrase kRunActionProgram{
    "program", "programar", "programmer", "programar", "programmeren", "programmare", "программирование",
};
inline constexpr Phrase kRunActionVerify{
    "verify", "verificar", "vérifier", "verificar", "verifiëren", "verificare", "проверка",
};
inline constexpr Phrase kRunActionRead{
    "read", "leer", "lire", "ler", "lezen", "leggere", "чтение",
};
inline constexpr Phrase kRunActionSave{
    "save %1", "guardar %1", "enregistrer %1", "gravar %1", "%1 opslaan", "salvare %1", "сохранение %1",
};

// An action that Cancel (or Esc) stopped half way: what it read or wrote is
// not whole, so nothing after it runs.  %1 the action.
inline constexpr Phrase kCancelledAction{
    "%1 cancelled: it did not run to its end",
    "%1: cancelado, no llegó a su fin",
    "%1 : annulé, l'opération n'est pas allée à son terme",
    "%1: cancelado, não chegou ao fim",
    "%1: geannuleerd, niet tot het einde uitgevoerd",
    "%1: annullato, non è arrivato alla fine",
    "%1: отменено, действие не выполнено до конца",
};

// An action left out because a load or an earlier action failed.  %1 the
// action.
inline constexpr Phrase kNotDoneAfterFailure{
    "%1 not done after the failure above",
    "%1: no se hizo por el fallo anterior",
    "%1 : non fait après l'échec ci-dessus",
    "%1: não feito após a falha acima",
    "%1: niet uitgevoerd na de fout hierboven",
    "%1: non eseguito dopo l'errore precedente",
    "%1: не выполнено после ошибки выше",
};

// An action that stopped at a question, which a run answers No.  %1 the
// action, %2 the question in quotes.
inline constexpr Phrase kDeclinedAction{
    "%1 not done: %2 was answered No (a run without the window answers every question No)",
    "%1: no se hizo: a %2 se respondió No (una ejecución sin ventana responde No a todas las preguntas)",
    "%1 : non fait : %2 a reçu la réponse Non (une exécution sans fenêtre répond Non à toutes les questions)",
    "%1: não feito: a %2 foi respondido Não (uma execução sem janela responde Não a todas as perguntas)",
    "%1: niet uitgevoerd: %2 is met Nee beantwoord (een run zonder venster beantwoordt elke vraag met Nee)",
    "%1: non eseguito: a %2 è stato risposto No (un'esecuzione senza finestra risponde No a ogni domanda)",
    "%1: не выполнено: на вопрос %2 дан ответ «Нет» (запуск без окна отвечает «Нет» на все вопросы)",
};
// Added when the question was the programming confirmation.
inline constexpr Phrase kProgrammingConfirmationOff{
    "; switch the programming confirmation off (Options, or Progging=0 in Brennik.ini)",
    "; desactive la confirmación de programación (Opciones, o Progging=0 en Brennik.ini)",
    " ; désactivez la confirmation de programmation (Options, ou Progging=0 dans Brennik.ini)",
    "; desative a confirmação de programação (Opções, ou Progging=0 em Brennik.ini)",
    "; zet de bevestiging bij het programmeren uit (Opties, of Progging=0 in Brennik.ini)",
    "; disattivare la conferma della programmazione (Opzioni, o Progging=0 in Brennik.ini)",
    "; отключите подтверждение программирования (Параметры или Progging=0 в Brennik.ini)",
};

// A load that kept what fits the device: what it left out, counted in the
// device's locations (bytes of a byte-wide device, words of a word-wide
// one).  A run fails with it; the window warns with it.  %1 the number left
// out, %2 the file, %3 the device's name.
inline constexpr CountPhrase kBytesOutsideTheDevice{
    {"%2: %1 byte lies outside the %3 and was not loaded", "%2: %1 bytes lie outside the %3 and were not loaded"},
    {"%2: %1 byte queda fuera del %3 y no se cargó", "%2: %1 bytes quedan fuera del %3 y no se cargaron"},
    {"%2 : %1 octet se trouve en dehors du %3 et n'a pas été chargé",
     "%2 : %1 octets se trouvent en dehors du %3 et n'ont pas été chargés"},
    {"%2: %1 byte fica fora do %3 e não foi carregado", "%2: %1 bytes ficam fora do %3 e não foram carregados"},
    {"%2: %1 byte ligt buiten de %3 en is niet geladen", "%2: %1 bytes liggen buiten de %3 en zijn niet geladen"},
    {"%2: %1 byte si trova al di fuori del %3 e non è stato caricato",
     "%2: %1 byte si trovano al di fuori del %3 e non sono stati caricati"},
    {"%2: %1 байт лежит за пределами %3 и не загружен", "%2: %1 байта лежат за пределами %3 и не загружены",
     "%2: %1 байт лежат за пределами %3 и не загружены"},
};
inline constexpr CountPhrase kWordsOutsideTheDevice{
    {"%2: %1 word lies outside the %3 and was not loaded", "%2: %1 words lie outside the %3 and were not loaded"},
    {"%2: %1 palabra queda fuera del %3 y no se cargó", "%2: %1 palabras quedan fuera del %3 y no se cargaron"},
    {"%2 : %1 mot se trouve en dehors du %3 et n'a pas été chargé",
     "%2 : %1 mots se trouvent en dehors du %3 et n'ont pas été chargés"},
    {"%2: %1 palavra fica fora do %3 e não foi carregada", "%2: %1 palavras ficam fora do %3 e não foram carregadas"},
    {"%2: %1 woord ligt buiten de %3 en is niet geladen", "%2: %1 woorden liggen buiten de %3 en zijn niet geladen"},
    {"%2: %1 parola si trova al di fuori del %3 e non è stata caricata",
     "%2: %1 parole si trovano al di fuori del %3 e non sono state caricate"},
    {"%2: %1 слово лежит за пределами %3 и не загружено", "%2: %1 слова лежат за пределами %3 и не загружены",
     "%2: %1 слов лежат за пределами %3 и не загружены"},
};

// A data file that the data memory cannot hold whole (the window loads what
// fits).  %1 the bytes left out, %2 the file, %3 the device's name.
inline constexpr CountPhrase kBytesOutsideTheDataMemory{
    {"%2: %1 byte lies outside the data memory of the %3 and was not loaded",
     "%2: %1 bytes lie outside the data memory of the %3 and were not loaded"},
    {"%2: %1 byte queda fuera de la memoria de datos del %3 y no se cargó",
     "%2: %1 bytes quedan fuera de la memoria de datos del %3 y no se cargaron"},
    {"%2 : %1 octet se trouve en dehors de la mémoire de données du %3 et n'a pas été chargé",
     "%2 : %1 octets se trouvent en dehors de la mémoire de données du %3 et n'ont pas été chargés"},
    {"%2: %1 byte fica fora da memória de dados do %3 e não foi carregado",
     "%2: %1 bytes ficam fora da memória de dados do %3 e não foram carregados"},
    {"%2: %1 byte ligt buiten het datageheugen van de %3 en is niet geladen",
     "%2: %1 bytes liggen buiten het datageheugen van de %3 en zijn niet geladen"},
    {"%2: %1 byte si trova al di fuori della memoria dati del %3 e non è stato caricato",
     "%2: %1 byte si trovano al di fuori della memoria dati del %3 e non sono stati caricati"},
    {"%2: %1 байт лежит за пределами памяти данных %3 и не загружен",
     "%2: %1 байта лежат за пределами памяти данных %3 и не загружены",
     "%2: %1 байт лежат за пределами памяти данных %3 и не загружены"},
};

// The window's question before a save over the file a buffer was loaded
// from, when that load left something out: the save would lose it.  %1 the
// number left out (in the device's locations), %2 the file, %3 the
// device's name.
inline constexpr CountPhrase kSaveLosesBytesOutside{
    {"%2 holds %1 byte outside the %3 that the buffer does not hold; saving over the file would lose it. Save anyway?",
     "%2 holds %1 bytes outside the %3 that the buffer does not hold; saving over the file would lose them. Save anyway?"},
    {"%2 contiene %1 byte fuera del %3 que el búfer no contiene; guardar sobre el archivo lo perdería. ¿Guardar de todos modos?",
     "%2 contiene %1 bytes fuera del %3 que el búfer no contiene; guardar sobre el archivo los perdería. ¿Guardar de todos modos?"},
    {"%2 contient %1 octet en dehors du %3, absent du tampon ; enregistrer par-dessus ce fichier le perdrait. Enregistrer quand même ?",
     "%2 contient %1 octets en dehors du %3, absents du tampon ; enregistrer par-dessus ce fichier les perdrait. Enregistrer quand même ?"},
    {"%2 contém %1 byte fora do %3 que o buffer não contém; gravar por cima do ficheiro perdê-lo-ia. Gravar mesmo assim?",
     "%2 contém %1 bytes fora do %3 que o buffer não contém; gravar por cima do ficheiro perdê-los-ia. Gravar mesmo assim?"},
    {"%2 bevat %1 byte buiten de %3 die niet in de buffer staat; als u het bestand overschrijft, gaat die verloren. Toch opslaan?",
     "%2 bevat %1 bytes buiten de %3 die niet in de buffer staan; als u het bestand overschrijft, gaan ze verloren. Toch opslaan?"},
    {"%2 contiene %1 byte al di fuori del %3 che il buffer non contiene; salvare sopra il file lo perderebbe. Salvare comunque?",
     "%2 contiene %1 byte al di fuori del %3 che il buffer non contiene; salvare sopra il file li perderebbe. Salvare comunque?"},
    {"%2 содержит %1 байт за пределами %3, которого нет в буфере; при сохранении поверх файла он будет потерян. Всё равно сохранить?",
     "%2 содержит %1 байта за пределами %3, которых нет в буфере; при сохранении поверх файла они будут потеряны. Всё равно сохранить?",
     "%2 содержит %1 байт за пределами %3, которых нет в буфере; при сохранении поверх файла они будут потеряны. Всё равно сохранить?"},
};
inline constexpr CountPhrase kSaveLosesWordsOutside{
    {"%2 holds %1 word outside the %3 that the buffer does not hold; saving over the file would lose it. Save anyway?",
     "%2 holds %1 words outside the %3 that the buffer does not hold; saving over the file would lose them. Save anyway?"},
    {"%2 contiene %1 palabra fuera del %3 que el búfer no contiene; guardar sobre el archivo la perdería. ¿Guardar de todos modos?",
     "%2 contiene %1 palabras fuera del %3 que el búfer no contiene; guardar sobre el archivo las perdería. ¿Guardar de todos modos?"},
    {"%2 contient %1 mot en dehors du %3, absent du tampon ; enregistrer par-dessus ce fichier le perdrait. Enregistrer quand même ?",
     "%2 contient %1 mots en dehors du %3, absents du tampon ; enregistrer par-dessus ce fichier les perdrait. Enregistrer quand même ?"},
    {"%2 contém %1 palavra fora do %3 que o buffer não contém; gravar por cima do ficheiro perdê-la-ia. Gravar mesmo assim?",
     "%2 contém %1 palavras fora do %3 que o buffer não contém; gravar por cima do ficheiro perdê-las-ia. Gravar mesmo assim?"},
    {"%2 bevat %1 woord buiten de %3 dat niet in de buffer staat; als u het bestand overschrijft, gaat het verloren. Toch opslaan?",
     "%2 bevat %1 woorden buiten de %3 die niet in de buffer staan; als u het bestand overschrijft, gaan ze verloren. Toch opslaan?"},
    {"%2 contiene %1 parola al di fuori del %3 che il buffer non contiene; salvare sopra il file la perderebbe. Salvare comunque?",
     "%2 contiene %1 parole al di fuori del %3 che il buffer non contiene; salvare sopra il file le perderebbe. Salvare comunque?"},
    {"%2 содержит %1 слово за пределами %3, которого нет в буфере; при сохранении поверх файла оно будет потеряно. Всё равно сохранить?",
     "%2 содержит %1 слова за пределами %3, которых нет в буфере; при сохранении поверх файла они будут потеряны. Всё равно сохранить?",
     "%2 содержит %1 слов за пределами %3, которых нет в буфере; при сохранении поверх файла они будут потеряны. Всё равно сохранить?"},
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
