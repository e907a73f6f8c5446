#pragma once

// Texts of loading and saving image files from the command line: what a run
// without the window says about the file it loaded, and the usage errors of
// the file and configuration switches (with the window's refusal of a save
// over the settings, and its questions before a save over a file loses what
// the buffer does not hold of it).

#include "programmer/lang/phrase.h"

namespace brennik {

// A file the -l of a run could not load, or loaded with errors or
// warnings (the box before says which).  %1 the file as given.
inline constexpr Phrase kCannotReadFile{
    "cannot read file %1",
    "no se puede leer el archivo %1",
    "impossible de lire le fichier %1",
    "não é possível ler o ficheiro %1",
    "bestand %1 kan niet worden gelezen",
    "impossibile leggere il file %1",
    "не удаётся прочитать файл %1",
};
inline constexpr Phrase kFileNotReadCleanly{
    "file %1 was not read cleanly",
    "el archivo %1 no se leyó sin errores",
    "le fichier %1 n'a pas été lu sans erreur",
    "o ficheiro %1 não foi lido sem erros",
    "bestand %1 is niet foutloos gelezen",
    "il file %1 non è stato letto senza errori",
    "файл %1 прочитан с ошибками",
};

// A file that cannot be opened or written.  %1 the file, %2 why (the
// system's text, or kFileIsEmpty).
inline constexpr Phrase kCannotOpenFile{
    "Cannot open file %1: %2",
    "No se puede abrir el archivo %1: %2",
    "Impossible d'ouvrir le fichier %1 : %2",
    "Não é possível abrir o ficheiro %1: %2",
    "Bestand %1 kan niet worden geopend: %2",
    "Impossibile aprire il file %1: %2",
    "Не удаётся открыть файл %1: %2",
};
inline constexpr Phrase kCannotWriteFile{
    "Cannot write file %1: %2",
    "No se puede escribir el archivo %1: %2",
    "Impossible d'écrire le fichier %1 : %2",
    "Não é possível gravar o ficheiro %1: %2",
    "Bestand %1 kan niet worden geschreven: %2",
    "Impossibile scrivere il file %1: %2",
    "Не удаётся записать файл %1: %2",
};
inline constexpr Phrase kFileIsEmpty{
    "the file is empty", "el archivo está vacío", "le fichier est vide", "o ficheiro está vazio",
    "het bestand is leeg", "il file è vuoto", "файл пуст",
};

// A bare name of -l found in another folder than the current one.
// %1 the name as given, %2 the file loaded.
inline constexpr Phrase kLoadedFromAnotherFolder{
    "%1 is not in the current folder; loading %2",
    "%1 no está en la carpeta actual; se carga %2",
    "%1 n'est pas dans le dossier courant ; chargement de %2",
    "%1 não está na pasta atual; a carregar %2",
    "%1 staat niet in de huidige map; %2 wordt geladen",
    "%1 non è nella cartella corrente; viene caricato %2",
    "%1 нет в текущей папке; загружается %2",
};

// A file that was read but gave the device nothing.  %1 the file, %2 the
// device's name.
inline constexpr Phrase kNothingLoaded{
    "nothing was loaded from %1: it holds no data for the %2",
    "no se cargó nada de %1: no contiene datos para el %2",
    "rien n'a été chargé depuis %1 : il ne contient aucune donnée pour le %2",
    "nada foi carregado de %1: não contém dados para o %2",
    "er is niets geladen uit %1: het bevat geen gegevens voor de %2",
    "non è stato caricato nulla da %1: non contiene dati per il %2",
    "из %1 ничего не загружено: в нём нет данных для %2",
};

// Usage errors.  %1 the parameter as given.
inline constexpr Phrase kConfigWordDigits{
    "%1: the configuration word is a hexadecimal number from 0 to FFFF",
    "%1: la palabra de configuración es un número hexadecimal de 0 a FFFF",
    "%1 : le mot de configuration est un nombre hexadécimal de 0 à FFFF",
    "%1: a palavra de configuração é um número hexadecimal de 0 a FFFF",
    "%1: het configuratiewoord is een hexadecimaal getal van 0 tot en met FFFF",
    "%1: la parola di configurazione è un numero esadecimale da 0 a FFFF",
    "%1: слово конфигурации — шестнадцатеричное число от 0 до FFFF",
};

// %1 the parameter, %2 the -s given before it.
inline constexpr Phrase kSaveGivenTwice{
    "%1: -s is given twice (%2 before); a run saves one file",
    "%1: -s aparece dos veces (antes %2); una ejecución guarda un solo archivo",
    "%1 : -s est donné deux fois (%2 avant) ; une exécution enregistre un seul fichier",
    "%1: -s foi dado duas vezes (antes %2); uma execução grava um só ficheiro",
    "%1: -s staat er twee keer (eerder %2); een run bewaart één bestand",
    "%1: -s è indicato due volte (prima %2); un'esecuzione salva un solo file",
    "%1: -s указан дважды (ранее %2); запуск сохраняет только один файл",
};

// %1 the parameter, %2 the folder it names.
inline constexpr Phrase kSaveNamesFolder{
    "%1: %2 is a folder; -s needs a file name",
    "%1: %2 es una carpeta; -s necesita un nombre de archivo",
    "%1 : %2 est un dossier ; -s attend un nom de fichier",
    "%1: %2 é uma pasta; -s precisa de um nome de ficheiro",
    "%1: %2 is een map; -s heeft een bestandsnaam nodig",
    "%1: %2 è una cartella; -s richiede un nome di file",
    "%1: %2 — это папка; для -s нужно имя файла",
};

// %1 the parameter, %2 the name, which ends as a folder's does ("/", "." or
// "..") but names no folder that exists.
inline constexpr Phrase kSaveNamesNoFolder{
    "%1: %2 names a folder, and there is no such folder; -s needs a file name",
    "%1: %2 nombra una carpeta, y esa carpeta no existe; -s necesita un nombre de archivo",
    "%1 : %2 désigne un dossier, et ce dossier n'existe pas ; -s attend un nom de fichier",
    "%1: %2 designa uma pasta, e essa pasta não existe; -s precisa de um nome de ficheiro",
    "%1: %2 is de naam van een map, en die map bestaat niet; -s heeft een bestandsnaam nodig",
    "%1: %2 indica una cartella, e tale cartella non esiste; -s richiede un nome di file",
    "%1: %2 — имя папки, а такой папки нет; для -s нужно имя файла",
};

// A save that names a file of the program's settings (the settings, the
// file associations, or the lock beside either), however it is spelled:
// the image would destroy them.  %1 the parameter as given, %2 the file.
inline constexpr Phrase kSaveSwitchNamesSettingsFile{
    "%1: %2 belongs to Brennik's settings, which an image saved there would destroy; -s needs another file name",
    "%1: %2 forma parte de la configuración de Brennik, que una imagen guardada allí destruiría; -s necesita otro nombre de archivo",
    "%1 : %2 fait partie des réglages de Brennik, qu'une image enregistrée là détruirait ; -s attend un autre nom de fichier",
    "%1: %2 faz parte das configurações do Brennik, que uma imagem gravada aí destruiria; -s precisa de outro nome de ficheiro",
    "%1: %2 hoort bij de instellingen van Brennik, die een daar opgeslagen beeld zou vernietigen; -s heeft een andere bestandsnaam nodig",
    "%1: %2 fa parte delle impostazioni di Brennik, che un'immagine salvata lì distruggerebbe; -s richiede un altro nome di file",
    "%1: %2 относится к настройкам Brennik, которые сохранённый туда образ уничтожил бы; для -s нужно другое имя файла",
};
// The same in the window's save (after "Brennik error: ").  %1 the file.
inline constexpr Phrase kSaveNamesSettingsFile{
    "%1 belongs to Brennik's settings, which an image saved there would destroy; choose another name",
    "%1 forma parte de la configuración de Brennik, que una imagen guardada allí destruiría; elija otro nombre",
    "%1 fait partie des réglages de Brennik, qu'une image enregistrée là détruirait ; choisissez un autre nom",
    "%1 faz parte das configurações do Brennik, que uma imagem gravada aí destruiria; escolha outro nome",
    "%1 hoort bij de instellingen van Brennik, die een daar opgeslagen beeld zou vernietigen; kies een andere naam",
    "%1 fa parte delle impostazioni di Brennik, che un'immagine salvata lì distruggerebbe; scegliere un altro nome",
    "%1 относится к настройкам Brennik, которые сохранённый туда образ уничтожил бы; выберите другое имя",
};

// A save in the window over the file the buffer set was loaded from, whose
// reading stopped before its end (a bad record, a record after the end
// record or after Ctrl+Z): the set does not hold the rest.  %1 the file,
// %2 the line the reading stopped at.  A Yes/No question (No the default),
// as the one about data outside the device (run_texts.h).
inline constexpr Phrase kSaveLosesUnreadRest{
    "%1 was not read to its end: the reading stopped at line %2, and the buffer does not hold the rest; saving over "
    "the file would lose it. Save anyway?",
    "%1 no se leyó hasta el final: la lectura se detuvo en la línea %2 y el búfer no contiene el resto; guardar sobre "
    "el archivo lo perdería. ¿Guardar de todos modos?",
    "%1 n'a pas été lu jusqu'au bout : la lecture s'est arrêtée à la ligne %2 et le tampon n'en contient pas la suite ; "
    "enregistrer par-dessus ce fichier la perdrait. Enregistrer quand même ?",
    "%1 não foi lido até ao fim: a leitura parou na linha %2 e o buffer não contém o resto; gravar por cima do "
    "ficheiro perdê-lo-ia. Gravar mesmo assim?",
    "%1 is niet tot het einde gelezen: het lezen stopte bij regel %2 en de rest staat niet in de buffer; als u het "
    "bestand overschrijft, gaat die verloren. Toch opslaan?",
    "%1 non è stato letto fino alla fine: la lettura si è fermata alla riga %2 e il buffer non ne contiene il resto; "
    "salvare sopra il file lo perderebbe. Salvare comunque?",
    "%1 прочитан не до конца: чтение остановилось на строке %2, и остальной части файла нет в буфере; при сохранении "
    "поверх файла она будет потеряна. Всё равно сохранить?",
};
// A save in the window that would put a binary image over a file of
// Intel HEX records or S-records.  %1 the file.  A Yes/No question (No the
// default).
inline constexpr Phrase kSaveBinaryOverRecords{
    "%1 holds Intel HEX records or S-records; saving a binary image over it would replace them with the buffer's "
    "bytes. Save anyway?",
    "%1 contiene registros Intel HEX o registros S; guardar una imagen binaria sobre él los sustituiría por los bytes "
    "del búfer. ¿Guardar de todos modos?",
    "%1 contient des enregistrements Intel HEX ou des enregistrements S ; enregistrer une image binaire par-dessus les "
    "remplacerait par les octets du tampon. Enregistrer quand même ?",
    "%1 contém registos Intel HEX ou registos S; gravar uma imagem binária por cima substituí-los-ia pelos bytes do "
    "buffer. Gravar mesmo assim?",
    "%1 bevat Intel HEX-records of S-records; als u er een binair beeld overheen opslaat, worden die vervangen door "
    "de bytes van de buffer. Toch opslaan?",
    "%1 contiene record Intel HEX o record S; salvarvi sopra un'immagine binaria li sostituirebbe con i byte del "
    "buffer. Salvare comunque?",
    "%1 содержит записи Intel HEX или S-записи; при сохранении поверх него двоичного образа они будут заменены "
    "байтами буфера. Всё равно сохранить?",
};
// A save over the file of records the buffer set was loaded from as a
// binary image (its characters taken as bytes).  %1 the file.  A Yes/No
// question (No the default).
inline constexpr Phrase kSaveCharactersOverRecords{
    "%1 holds Intel HEX records or S-records, but the buffer holds its characters, loaded as a binary image; saving "
    "over the file would replace its records with those characters as data. Save anyway?",
    "%1 contiene registros Intel HEX o registros S, pero el búfer contiene sus caracteres, cargados como imagen "
    "binaria; guardar sobre el archivo sustituiría sus registros por esos caracteres como datos. ¿Guardar de todos "
    "modos?",
    "%1 contient des enregistrements Intel HEX ou des enregistrements S, mais le tampon contient ses caractères, "
    "chargés comme image binaire ; enregistrer par-dessus ce fichier remplacerait ses enregistrements par ces "
    "caractères pris comme données. Enregistrer quand même ?",
    "%1 contém registos Intel HEX ou registos S, mas o buffer contém os seus caracteres, carregados como imagem "
    "binária; gravar por cima do ficheiro substituiria os seus registos por esses caracteres como dados. Gravar "
    "mesmo assim?",
    "%1 bevat Intel HEX-records of S-records, maar de buffer bevat de tekens ervan, geladen als binair beeld; als u "
    "het bestand overschrijft, worden de records vervangen door die tekens als gegevens. Toch opslaan?",
    "%1 contiene record Intel HEX o record S, ma il buffer ne contiene i caratteri, caricati come immagine binaria; "
    "salvare sopra il file sostituirebbe i suoi record con quei caratteri come dati. Salvare comunque?",
    "%1 содержит записи Intel HEX или S-записи, но в буфере его символы, загруженные как двоичный образ; при "
    "сохранении поверх файла его записи будут заменены этими символами как данными. Всё равно сохранить?",
};
// The same question as kSaveLosesBytesOutside for a data file: %1 the bytes
// of it outside the data memory, %2 the file, %3 the device.
inline constexpr CountPhrase kSaveLosesBytesOutsideTheDataMemory{
    {"%2 holds %1 byte outside the data memory of the %3 that the buffer does not hold; saving over the file would "
     "lose it. Save anyway?",
     "%2 holds %1 bytes outside the data memory of the %3 that the buffer does not hold; saving over the file would "
     "lose them. Save anyway?"},
    {"%2 contiene %1 byte fuera de la memoria de datos del %3 que el búfer no contiene; guardar sobre el archivo lo "
     "perdería. ¿Guardar de todos modos?",
     "%2 contiene %1 bytes fuera de la memoria de datos del %3 que el búfer no contiene; guardar sobre el archivo los "
     "perdería. ¿Guardar de todos modos?"},
    {"%2 contient %1 octet en dehors de la mémoire de données du %3, absent du tampon ; enregistrer par-dessus ce "
     "fichier le perdrait. Enregistrer quand même ?",
     "%2 contient %1 octets en dehors de la mémoire de données du %3, absents du tampon ; enregistrer par-dessus ce "
     "fichier les perdrait. Enregistrer quand même ?"},
    {"%2 contém %1 byte fora da memória de dados do %3 que o buffer não contém; gravar por cima do ficheiro "
     "perdê-lo-ia. Gravar mesmo assim?",
     "%2 contém %1 bytes fora da memória de dados do %3 que o buffer não contém; gravar por cima do ficheiro "
     "perdê-los-ia. Gravar mesmo assim?"},
    {"%2 bevat %1 byte buiten het datageheugen van de %3 die niet in de buffer staat; als u het bestand "
     "overschrijft, gaat die verloren. Toch opslaan?",
     "%2 bevat %1 bytes buiten het datageheugen van de %3 die niet in de buffer staan; als u het bestand "
     "overschrijft, gaan ze verloren. Toch opslaan?"},
    {"%2 contiene %1 byte al di fuori della memoria dati del %3 che il buffer non contiene; salvare sopra il file lo "
     "perderebbe. Salvare comunque?",
     "%2 contiene %1 byte al di fuori della memoria dati del %3 che il buffer non contiene; salvare sopra il file li "
     "perderebbe. Salvare comunque?"},
    {"%2 содержит %1 байт за пределами памяти данных %3, которого нет в буфере; при сохранении поверх файла он "
     "будет потерян. Всё равно сохранить?",
     "%2 содержит %1 байта за пределами памяти данных %3, которых нет в буфере; при сохранении поверх файла они "
     "будут потеряны. Всё равно сохранить?",
     "%2 содержит %1 байт за пределами памяти данных %3, которых нет в буфере; при сохранении поверх файла они "
     "будут потеряны. Всё равно сохранить?"},
};

}  // namespace brennik
