#pragma once

// Texts of reading image files: why a record is refused (after "Error in
// file!" and the file and line, in a run without the window), a file without
// its end record or with records after it, a file of two kinds of records, a
// text without records or records that may be a binary image, and the note
// on records that give a location two values.

#include "programmer/lang/phrase.h"

namespace brennik {

// Where a bad record lies, as a run names it after the error text (why
// follows after kTextWithDetail).  %1 the file, %2 the line.
inline constexpr Phrase kRecordPlaceLine{
    "%1, line %2", "%1, línea %2", "%1, ligne %2", "%1, linha %2", "%1, regel %2", "%1, riga %2", "%1, строка %2",
};

// %1 the record type ("06", "S4").
inline constexpr Phrase kRecordTypeUnknown{
    "record type %1 is unknown",
    "el tipo de registro %1 es desconocido",
    "le type d'enregistrement %1 est inconnu",
    "o tipo de registo %1 é desconhecido",
    "recordtype %1 is onbekend",
    "il tipo di record %1 è sconosciuto",
    "неизвестный тип записи %1",
};

// %1 the data bytes a record of its type holds, %2 the record type, %3 the
// data bytes this one holds.
inline constexpr CountPhrase kRecordLengthWrong{
    {"a type %2 record holds %1 data byte; this one holds %3", "a type %2 record holds %1 data bytes; this one holds %3"},
    {"un registro de tipo %2 contiene %1 byte de datos; este contiene %3",
     "un registro de tipo %2 contiene %1 bytes de datos; este contiene %3"},
    {"un enregistrement de type %2 contient %1 octet de données ; celui-ci en contient %3",
     "un enregistrement de type %2 contient %1 octets de données ; celui-ci en contient %3"},
    {"um registo do tipo %2 contém %1 byte de dados; este contém %3",
     "um registo do tipo %2 contém %1 bytes de dados; este contém %3"},
    {"een record van type %2 bevat %1 databyte; dit bevat er %3", "een record van type %2 bevat %1 databytes; dit bevat er %3"},
    {"un record di tipo %2 contiene %1 byte di dati; questo ne contiene %3",
     "un record di tipo %2 contiene %1 byte di dati; questo ne contiene %3"},
    {"запись типа %2 содержит %1 байт данных; эта содержит %3", "запись типа %2 содержит %1 байта данных; эта содержит %3",
     "запись типа %2 содержит %1 байт данных; эта содержит %3"},
};

// %1 the least count of its type (its address and checksum), %2 the record
// type ("S1"), %3 its count.
inline constexpr CountPhrase kRecordCountTooSmall{
    {"the count %3 of an %2 record is less than the %1 byte of its address and checksum",
     "the count %3 of an %2 record is less than the %1 bytes of its address and checksum"},
    {"el recuento %3 de un registro %2 es menor que el %1 byte de su dirección y su suma de control",
     "el recuento %3 de un registro %2 es menor que los %1 bytes de su dirección y su suma de control"},
    {"le compte %3 d'un enregistrement %2 est inférieur à %1 octet, la taille de son adresse et de sa somme de contrôle",
     "le compte %3 d'un enregistrement %2 est inférieur aux %1 octets de son adresse et de sa somme de contrôle"},
    {"a contagem %3 de um registo %2 é menor do que o %1 byte do seu endereço e da sua soma de controlo",
     "a contagem %3 de um registo %2 é menor do que os %1 bytes do seu endereço e da sua soma de controlo"},
    {"de telling %3 van een %2-record is kleiner dan de %1 byte van zijn adres en controlesom",
     "de telling %3 van een %2-record is kleiner dan de %1 bytes van zijn adres en controlesom"},
    {"il conteggio %3 di un record %2 è minore di %1 byte, la dimensione del suo indirizzo e della sua somma di controllo",
     "il conteggio %3 di un record %2 è minore dei %1 byte del suo indirizzo e della sua somma di controllo"},
    {"счётчик %3 записи %2 меньше %1 байта её адреса и контрольной суммы",
     "счётчик %3 записи %2 меньше %1 байт её адреса и контрольной суммы",
     "счётчик %3 записи %2 меньше %1 байт её адреса и контрольной суммы"},
};

// %1 the number it gives, %2 the record type ("S5"), %3 the data records
// before it.
inline constexpr CountPhrase kRecordCountWrong{
    {"the %2 record counts %1 data record, but the file has %3 before it",
     "the %2 record counts %1 data records, but the file has %3 before it"},
    {"el registro %2 cuenta %1 registro de datos, pero el archivo tiene %3 antes de él",
     "el registro %2 cuenta %1 registros de datos, pero el archivo tiene %3 antes de él"},
    {"l'enregistrement %2 compte %1 enregistrement de données, mais le fichier en a %3 avant lui",
     "l'enregistrement %2 compte %1 enregistrements de données, mais le fichier en a %3 avant lui"},
    {"o registo %2 conta %1 registo de dados, mas o ficheiro tem %3 antes dele",
     "o registo %2 conta %1 registos de dados, mas o ficheiro tem %3 antes dele"},
    {"het %2-record telt %1 datarecord, maar het bestand heeft er %3 vóór",
     "het %2-record telt %1 datarecords, maar het bestand heeft er %3 vóór"},
    {"il record %2 conta %1 record di dati, ma il file ne ha %3 prima di esso",
     "il record %2 conta %1 record di dati, ma il file ne ha %3 prima di esso"},
    {"запись %2 указывает %1 запись данных, а в файле перед ней %3",
     "запись %2 указывает %1 записи данных, а в файле перед ней %3",
     "запись %2 указывает %1 записей данных, а в файле перед ней %3"},
};

// A line of hex digits alone among a text file's lines: a record that lost
// its start mark (a ':' or 'S' overwritten or cut off).  %1 the mark.
inline constexpr Phrase kRecordWithoutMark{
    "the line holds hex digits alone: a record without its start mark \"%1\"",
    "la línea contiene solo dígitos hexadecimales: un registro sin su marca inicial \"%1\"",
    "la ligne ne contient que des chiffres hexadécimaux : un enregistrement sans sa marque de début « %1 »",
    "a linha contém apenas dígitos hexadecimais: um registo sem a sua marca inicial \"%1\"",
    "de regel bevat alleen hexadecimale cijfers: een record zonder zijn beginteken \"%1\"",
    "la riga contiene solo cifre esadecimali: un record senza il suo segno iniziale \"%1\"",
    "в строке одни шестнадцатеричные цифры: запись без начального знака «%1»",
};

// A whole record (its checksum right) that begins after other text on its
// line, which is no comment line.  %1 the column where it begins (counted
// from 1).
inline constexpr Phrase kRecordAfterOtherText{
    "a record begins in column %1, after other text on its line; put it at the start of a line of its own, or "
    "begin the line with ; to keep it as a comment",
    "un registro empieza en la columna %1, tras otro texto de su línea; póngalo al principio de una línea propia, "
    "o empiece la línea con ; para dejarlo como comentario",
    "un enregistrement commence à la colonne %1, après un autre texte de sa ligne ; placez-le au début d'une ligne "
    "à lui, ou commencez la ligne par ; pour le garder en commentaire",
    "um registo começa na coluna %1, após outro texto da sua linha; coloque-o no início de uma linha própria, ou "
    "comece a linha com ; para o manter como comentário",
    "in kolom %1 begint een record, na andere tekst op zijn regel; zet het aan het begin van een eigen regel, of "
    "begin de regel met ; om het als commentaar te houden",
    "un record inizia alla colonna %1, dopo altro testo della sua riga; mettetelo all'inizio di una riga propria, "
    "o iniziate la riga con ; per tenerlo come commento",
    "в столбце %1, после другого текста строки, начинается запись; перенесите её в начало отдельной строки или "
    "начните строку с ;, чтобы оставить её комментарием",
};

// A second record on a record's line, after its checksum.  %1 the column
// where it begins (counted from 1).
inline constexpr Phrase kTwoRecordsOnALine{
    "another record begins in column %1, after this record's checksum; each record needs a line of its own",
    "otro registro empieza en la columna %1, tras la suma de control de este; cada registro necesita su propia línea",
    "un autre enregistrement commence à la colonne %1, après la somme de contrôle de celui-ci ; chaque enregistrement doit avoir sa propre ligne",
    "outro registo começa na coluna %1, após a soma de controlo deste; cada registo precisa de uma linha própria",
    "in kolom %1, na de controlesom van dit record, begint een ander record; elk record hoort op een eigen regel",
    "un altro record inizia alla colonna %1, dopo la somma di controllo di questo; ogni record vuole una riga propria",
    "в столбце %1, после контрольной суммы этой записи, начинается другая запись; каждой записи нужна своя строка",
};

// A record after the end record (the next file of two put together, a
// record added at the end), in a run.  %1 the line of the end record.
inline constexpr Phrase kRecordAfterEndRecord{
    "a record follows the end record of line %1, which ends the records",
    "un registro sigue al registro final de la línea %1, que termina los registros",
    "un enregistrement suit l'enregistrement de fin de la ligne %1, qui termine les enregistrements",
    "um registo segue o registo final da linha %1, que termina os registos",
    "er volgt een record na het eindrecord op regel %1, dat de records beëindigt",
    "un record segue il record finale della riga %1, che chiude i record",
    "после завершающей записи в строке %1, которой записи заканчиваются, идёт запись",
};
// The same in the window, which loads what comes before the end record.
// %1 the line of the record, %2 the line of the end record.
inline constexpr Phrase kRecordAfterEndRecordWindow{
    "Line %1 holds a record after the end record of line %2: the records up to the end record were read, the rest was not",
    "La línea %1 contiene un registro tras el registro final de la línea %2: se leyeron los registros hasta el registro final, el resto no",
    "La ligne %1 contient un enregistrement après l'enregistrement de fin de la ligne %2 : les enregistrements jusqu'à celui de fin ont été lus, le reste non",
    "A linha %1 contém um registo após o registo final da linha %2: foram lidos os registos até ao registo final, o resto não",
    "Regel %1 bevat een record na het eindrecord op regel %2: de records tot het eindrecord zijn gelezen, de rest niet",
    "La riga %1 contiene un record dopo il record finale della riga %2: sono stati letti i record fino al record finale, il resto no",
    "В строке %1 запись идёт после завершающей записи в строке %2: записи до завершающей прочитаны, остальные нет",
};

// A record whose line holds more hex digits than its length or count
// gives.  %1 the digits the record has by its length, %2 the digits on the
// line.
inline constexpr CountPhrase kRecordLongerThanItsLength{
    {"the record's length gives it %1 hex digit, but its line holds %2",
     "the record's length gives it %1 hex digits, but its line holds %2"},
    {"la longitud del registro le da %1 dígito hexadecimal, pero su línea contiene %2",
     "la longitud del registro le da %1 dígitos hexadecimales, pero su línea contiene %2"},
    {"la longueur de l'enregistrement lui donne %1 chiffre hexadécimal, mais sa ligne en contient %2",
     "la longueur de l'enregistrement lui donne %1 chiffres hexadécimaux, mais sa ligne en contient %2"},
    {"o comprimento do registo dá-lhe %1 dígito hexadecimal, mas a sua linha contém %2",
     "o comprimento do registo dá-lhe %1 dígitos hexadecimais, mas a sua linha contém %2"},
    {"de lengte van het record geeft het %1 hexadecimaal cijfer, maar de regel bevat er %2",
     "de lengte van het record geeft het %1 hexadecimale cijfers, maar de regel bevat er %2"},
    {"la lunghezza del record gli dà %1 cifra esadecimale, ma la sua riga ne contiene %2",
     "la lunghezza del record gli dà %1 cifre esadecimali, ma la sua riga ne contiene %2"},
    {"по длине в записи %1 шестнадцатеричная цифра, а в её строке %2",
     "по длине в записи %1 шестнадцатеричные цифры, а в её строке %2",
     "по длине в записи %1 шестнадцатеричных цифр, а в её строке %2"},
};

// A record whose line ends before its checksum.  %1 the digits the record
// has by its length, %2 the hex digits the line holds.
inline constexpr CountPhrase kRecordCutShort{
    {"the line ends after %2 of the record's %1 hex digit", "the line ends after %2 of the record's %1 hex digits"},
    {"la línea termina tras %2 de %1 dígito hexadecimal del registro",
     "la línea termina tras %2 de los %1 dígitos hexadecimales del registro"},
    {"l'enregistrement a %1 chiffre hexadécimal, mais la ligne s'arrête après %2",
     "l'enregistrement a %1 chiffres hexadécimaux, mais la ligne s'arrête après %2"},
    {"a linha termina após %2 de %1 dígito hexadecimal do registo",
     "a linha termina após %2 dos %1 dígitos hexadecimais do registo"},
    {"de regel houdt op na %2 van het %1 hexadecimale cijfer van het record",
     "de regel houdt op na %2 van de %1 hexadecimale cijfers van het record"},
    {"la riga finisce dopo %2 di %1 cifra esadecimale del record",
     "la riga finisce dopo %2 delle %1 cifre esadecimali del record"},
    {"строка обрывается после %2 из %1 шестнадцатеричной цифры записи",
     "строка обрывается после %2 из %1 шестнадцатеричных цифр записи",
     "строка обрывается после %2 из %1 шестнадцатеричных цифр записи"},
};

// A record with a character that is no hex digit where a digit belongs.
// %1 the column (counted from 1).
inline constexpr Phrase kRecordNotHex{
    "column %1 holds a character that is not a hex digit",
    "la columna %1 contiene un carácter que no es un dígito hexadecimal",
    "la colonne %1 contient un caractère qui n'est pas un chiffre hexadécimal",
    "a coluna %1 contém um carácter que não é um dígito hexadecimal",
    "kolom %1 bevat een teken dat geen hexadecimaal cijfer is",
    "la colonna %1 contiene un carattere che non è una cifra esadecimale",
    "в столбце %1 стоит символ, не являющийся шестнадцатеричной цифрой",
};

// A record after the end-of-text mark (Ctrl+Z), which ends a text file: it
// is not read, and neither is anything after it.
inline constexpr Phrase kRecordAfterEndOfText{
    "a record follows the end-of-text mark (Ctrl+Z), which ends the file",
    "un registro sigue a la marca de fin de texto (Ctrl+Z), que termina el archivo",
    "un enregistrement suit la marque de fin de texte (Ctrl+Z), qui termine le fichier",
    "um registo segue a marca de fim de texto (Ctrl+Z), que termina o ficheiro",
    "er volgt een record na het einde-van-tekstteken (Ctrl+Z), dat het bestand beëindigt",
    "un record segue il segno di fine testo (Ctrl+Z), che termina il file",
    "после метки конца текста (Ctrl+Z), завершающей файл, идёт запись",
};

// A file of text that holds no record, in the automatic reading: it is not
// loaded.  %1 the file.  In a run, -ft3 takes its bytes; in the window, the
// Open dialog's binary file type.
inline constexpr Phrase kTextWithoutRecordsRun{
    "%1 is text without Intel HEX records or S-records, so nothing was loaded; to load its characters as a binary image, give -ft3",
    "%1 es texto sin registros Intel HEX ni registros S, así que no se cargó nada; para cargar sus caracteres como imagen binaria, indique -ft3",
    "%1 est du texte sans enregistrements Intel HEX ni enregistrements S, rien n'a donc été chargé ; pour charger ses caractères comme image binaire, donnez -ft3",
    "%1 é texto sem registos Intel HEX nem registos S, por isso nada foi carregado; para carregar os seus caracteres como imagem binária, indique -ft3",
    "%1 is tekst zonder Intel HEX-records of S-records, dus er is niets geladen; geef -ft3 om de tekens als binair beeld te laden",
    "%1 è testo senza record Intel HEX né record S, quindi non è stato caricato nulla; per caricarne i caratteri come immagine binaria, indicare -ft3",
    "%1 — текст без записей Intel HEX и S-записей, поэтому ничего не загружено; чтобы загрузить его символы как двоичный образ, укажите -ft3",
};
inline constexpr Phrase kTextWithoutRecordsWindow{
    "%1 is text without Intel HEX records or S-records, so nothing was loaded; to load its characters as a binary image, open it with the file type \"Binary files\"",
    "%1 es texto sin registros Intel HEX ni registros S, así que no se cargó nada; para cargar sus caracteres como imagen binaria, ábralo con el tipo de archivo \"Binary files\"",
    "%1 est du texte sans enregistrements Intel HEX ni enregistrements S, rien n'a donc été chargé ; pour charger ses caractères comme image binaire, ouvrez-le avec le type de fichier « Binary files »",
    "%1 é texto sem registos Intel HEX nem registos S, por isso nada foi carregado; para carregar os seus caracteres como imagem binária, abra-o com o tipo de ficheiro \"Binary files\"",
    "%1 is tekst zonder Intel HEX-records of S-records, dus er is niets geladen; open het met het bestandstype \"Binary files\" om de tekens als binair beeld te laden",
    "%1 è testo senza record Intel HEX né record S, quindi non è stato caricato nulla; per caricarne i caratteri come immagine binaria, aprirlo con il tipo di file \"Binary files\"",
    "%1 — текст без записей Intel HEX и S-записей, поэтому ничего не загружено; чтобы загрузить его символы как двоичный образ, откройте его с типом файла «Binary files»",
};

// A file with records that make no whole text image (one is damaged, out
// of place or missing) and that may be a binary image as well, in the
// automatic reading: it is not loaded.  %1 the file, %2 the line of its
// first record; %3 in a run the switch that reads its records (-ft1 or
// -ft5), in the window the file type that does ("IHX8 files" or "Motorola S
// files").
inline constexpr Phrase kRecordsMayBeBinaryRun{
    "%1 holds records from line %2, but they do not make a whole image (one is damaged, out of place or missing), and the file may as well be a binary image, so nothing was loaded; to load its bytes as a binary image, give -ft3; to read its records and be told what is wrong with them, give %3",
    "%1 contiene registros desde la línea %2, pero no forman una imagen completa (alguno está dañado, fuera de lugar o falta), y el archivo puede ser igualmente una imagen binaria, así que no se cargó nada; para cargar sus bytes como imagen binaria, indique -ft3; para leer sus registros y saber qué falla en ellos, indique %3",
    "%1 contient des enregistrements à partir de la ligne %2, mais ils ne forment pas une image complète (l'un d'eux est endommagé, mal placé ou manquant), et le fichier peut tout aussi bien être une image binaire, rien n'a donc été chargé ; pour charger ses octets comme image binaire, donnez -ft3 ; pour lire ses enregistrements et savoir ce qui ne va pas, donnez %3",
    "%1 contém registos a partir da linha %2, mas eles não formam uma imagem completa (algum está danificado, fora do lugar ou em falta), e o ficheiro também pode ser uma imagem binária, por isso nada foi carregado; para carregar os seus bytes como imagem binária, indique -ft3; para ler os seus registos e saber o que está errado neles, indique %3",
    "%1 bevat records vanaf regel %2, maar die vormen geen volledig beeld (een ervan is beschadigd, staat verkeerd of ontbreekt), en het bestand kan evengoed een binair beeld zijn, dus er is niets geladen; geef -ft3 om de bytes als binair beeld te laden, of %3 om de records te lezen en te zien wat eraan mankeert",
    "%1 contiene record dalla riga %2, ma non formano un'immagine completa (uno è danneggiato, fuori posto o mancante), e il file può essere anche un'immagine binaria, quindi non è stato caricato nulla; per caricarne i byte come immagine binaria, indicare -ft3; per leggerne i record e sapere che cosa non va, indicare %3",
    "%1 содержит записи со строки %2, но они не составляют целого образа (какая-то повреждена, стоит не на месте или отсутствует), а файл может быть и двоичным образом, поэтому ничего не загружено; чтобы загрузить его байты как двоичный образ, укажите -ft3; чтобы прочитать его записи и узнать, что с ними не так, укажите %3",
};
inline constexpr Phrase kRecordsMayBeBinaryWindow{
    "%1 holds records from line %2, but they do not make a whole image (one is damaged, out of place or missing), and the file may as well be a binary image, so nothing was loaded; to load its bytes as a binary image, open it with the file type \"Binary files\"; to read its records and be told what is wrong with them, with \"%3\"",
    "%1 contiene registros desde la línea %2, pero no forman una imagen completa (alguno está dañado, fuera de lugar o falta), y el archivo puede ser igualmente una imagen binaria, así que no se cargó nada; para cargar sus bytes como imagen binaria, ábralo con el tipo de archivo \"Binary files\"; para leer sus registros y saber qué falla en ellos, con \"%3\"",
    "%1 contient des enregistrements à partir de la ligne %2, mais ils ne forment pas une image complète (l'un d'eux est endommagé, mal placé ou manquant), et le fichier peut tout aussi bien être une image binaire, rien n'a donc été chargé ; pour charger ses octets comme image binaire, ouvrez-le avec le type de fichier « Binary files » ; pour lire ses enregistrements et savoir ce qui ne va pas, avec « %3 »",
    "%1 contém registos a partir da linha %2, mas eles não formam uma imagem completa (algum está danificado, fora do lugar ou em falta), e o ficheiro também pode ser uma imagem binária, por isso nada foi carregado; para carregar os seus bytes como imagem binária, abra-o com o tipo de ficheiro \"Binary files\"; para ler os seus registos e saber o que está errado neles, com \"%3\"",
    "%1 bevat records vanaf regel %2, maar die vormen geen volledig beeld (een ervan is beschadigd, staat verkeerd of ontbreekt), en het bestand kan evengoed een binair beeld zijn, dus er is niets geladen; open het met het bestandstype \"Binary files\" om de bytes als binair beeld te laden, of met \"%3\" om de records te lezen en te zien wat eraan mankeert",
    "%1 contiene record dalla riga %2, ma non formano un'immagine completa (uno è danneggiato, fuori posto o mancante), e il file può essere anche un'immagine binaria, quindi non è stato caricato nulla; per caricarne i byte come immagine binaria, aprirlo con il tipo di file \"Binary files\"; per leggerne i record e sapere che cosa non va, con \"%3\"",
    "%1 содержит записи со строки %2, но они не составляют целого образа (какая-то повреждена, стоит не на месте или отсутствует), а файл может быть и двоичным образом, поэтому ничего не загружено; чтобы загрузить его байты как двоичный образ, откройте его с типом файла «Binary files»; чтобы прочитать его записи и узнать, что с ними не так, — с типом «%3»",
};

// A text file whose records end without an end record (Intel HEX type 01;
// S7, S8 or S9, or the count record S5 or S6): it may be cut short (copied
// in part, or still being written).  What it holds was read.
inline constexpr Phrase kNoEndRecord{
    "No end record: the file may be cut; what it holds was read",
    "Falta el registro final: el archivo puede estar cortado; se leyó lo que contiene",
    "Pas d'enregistrement de fin : le fichier est peut-être tronqué ; son contenu a été lu",
    "Falta o registo final: o ficheiro pode estar cortado; foi lido o que contém",
    "Geen eindrecord: het bestand is misschien afgebroken; wat het bevat is gelezen",
    "Manca il record finale: il file potrebbe essere troncato; è stato letto ciò che contiene",
    "Нет завершающей записи: файл может быть обрезан; прочитано то, что в нём есть",
};

// A file that holds Intel HEX records and S-records is not loaded.  %1 the
// file, %2 the line of its first Intel HEX record, %3 of its first S-record.
inline constexpr Phrase kRecordKindsMixed{
    "%1 holds Intel HEX records (from line %2) and S-records (from line %3): a file of one kind is needed, so nothing was loaded",
    "%1 contiene registros Intel HEX (desde la línea %2) y registros S (desde la línea %3): hace falta un archivo de un solo tipo, así que no se cargó nada",
    "%1 contient des enregistrements Intel HEX (à partir de la ligne %2) et des enregistrements S (à partir de la ligne %3) : il faut un fichier d'un seul type, rien n'a donc été chargé",
    "%1 contém registos Intel HEX (a partir da linha %2) e registos S (a partir da linha %3): é preciso um ficheiro de um só tipo, por isso nada foi carregado",
    "%1 bevat Intel HEX-records (vanaf regel %2) en S-records (vanaf regel %3): een bestand van één soort is nodig, dus er is niets geladen",
    "%1 contiene record Intel HEX (dalla riga %2) e record S (dalla riga %3): serve un file di un solo tipo, quindi non è stato caricato nulla",
    "%1 содержит записи Intel HEX (со строки %2) и S-записи (со строки %3): нужен файл одного вида, поэтому ничего не загружено",
};

// Records that give one location different values: the last one is kept.
// %1 the number of locations, %2 the file, %3 the first location (hex),
// %4 the line of the record that changed it.
inline constexpr CountPhrase kRecordsContradict{
    {"%2: records give %1 location a second, different value (at %3h, line %4); the last value is kept",
     "%2: records give %1 locations a second, different value (the first at %3h, line %4); the last value is kept"},
    {"%2: hay registros que dan a %1 posición un segundo valor distinto (en %3h, línea %4); se conserva el último valor",
     "%2: hay registros que dan a %1 posiciones un segundo valor distinto (la primera en %3h, línea %4); se conserva el último valor"},
    {"%2 : des enregistrements donnent à %1 emplacement une seconde valeur différente (en %3h, ligne %4) ; la dernière valeur est conservée",
     "%2 : des enregistrements donnent à %1 emplacements une seconde valeur différente (le premier en %3h, ligne %4) ; la dernière valeur est conservée"},
    {"%2: há registos que dão a %1 posição um segundo valor diferente (em %3h, linha %4); fica o último valor",
     "%2: há registos que dão a %1 posições um segundo valor diferente (a primeira em %3h, linha %4); fica o último valor"},
    {"%2: records geven %1 locatie een tweede, andere waarde (op %3h, regel %4); de laatste waarde blijft",
     "%2: records geven %1 locaties een tweede, andere waarde (de eerste op %3h, regel %4); de laatste waarde blijft"},
    {"%2: alcuni record danno a %1 posizione un secondo valore diverso (a %3h, riga %4); resta l'ultimo valore",
     "%2: alcuni record danno a %1 posizioni un secondo valore diverso (la prima a %3h, riga %4); resta l'ultimo valore"},
    {"%2: записи задают %1 ячейке второе, другое значение (первая — %3h, строка %4); сохраняется последнее значение",
     "%2: записи задают %1 ячейкам второе, другое значение (первая — %3h, строка %4); сохраняется последнее значение",
     "%2: записи задают %1 ячейкам второе, другое значение (первая — %3h, строка %4); сохраняется последнее значение"},
};

}  // namespace brennik
