#pragma once

// What brennik says about its ports: why one cannot be opened or stopped
// working, and what the user can do about it. The reasons start in lower
// case; they follow a port's name and a colon.

#include "programmer/lang/phrase.h"

namespace brennik {

// %1 the port ("Com1 (/dev/ttyS0)"), %2 the reason.
inline constexpr Phrase kPortCannotOpen{
    "Cannot open port %1: %2",
    "No se puede abrir el puerto %1: %2",
    "Impossible d'ouvrir le port %1 : %2",
    "Não é possível abrir a porta %1: %2",
    "Kan poort %1 niet openen: %2",
    "Impossibile aprire la porta %1: %2",
    "Не удаётся открыть порт %1: %2",
};
inline constexpr Phrase kPortFailed{
    "Port %1 failed: %2",
    "Falló el puerto %1: %2",
    "Le port %1 a échoué : %2",
    "A porta %1 falhou: %2",
    "Poort %1 is uitgevallen: %2",
    "La porta %1 non funziona più: %2",
    "Сбой порта %1: %2",
};

// --- reasons -----------------------------------------------------------------

inline constexpr Phrase kPortNoSuchSerial{
    "there is no such port",
    "no existe ese puerto",
    "ce port n'existe pas",
    "essa porta não existe",
    "deze poort bestaat niet",
    "la porta non esiste",
    "такого порта нет",
};
inline constexpr Phrase kPortNoSuchParallel{
    "there is no such port, or the ppdev module is not loaded (sudo modprobe ppdev or su - -c \"modprobe ppdev\")",
    "no existe ese puerto, o el módulo ppdev no está cargado (sudo modprobe ppdev o su - -c \"modprobe ppdev\")",
    "ce port n'existe pas, ou le module ppdev n'est pas chargé (sudo modprobe ppdev ou su - -c \"modprobe ppdev\")",
    "essa porta não existe, ou o módulo ppdev não está carregado (sudo modprobe ppdev ou su - -c \"modprobe ppdev\")",
    "deze poort bestaat niet, of de module ppdev is niet geladen (sudo modprobe ppdev of su - -c \"modprobe ppdev\")",
    "la porta non esiste, oppure il modulo ppdev non è caricato (sudo modprobe ppdev o su - -c \"modprobe ppdev\")",
    "такого порта нет, или не загружен модуль ppdev (sudo modprobe ppdev или su - -c \"modprobe ppdev\")",
};
// %1 the group of the device file (dialout, uucp for serial ports, lp for
// parallel ports).
inline constexpr Phrase kPortNoPermission{
    "permission denied: only members of the group %1 may use this port. Join it (sudo adduser $USER %1 "
    "or su - -c \"adduser $USER %1\"), "
    "then log out and in again",
    "permiso denegado: solo los miembros del grupo %1 pueden usar este puerto. Únase a él (sudo adduser $USER %1 "
    "o su - -c \"adduser $USER %1\") "
    "y vuelva a iniciar la sesión",
    "permission refusée : seuls les membres du groupe %1 peuvent utiliser ce port. Rejoignez-le (sudo adduser "
    "$USER %1 ou su - -c \"adduser $USER %1\"), puis fermez la session et rouvrez-la",
    "permissão negada: só os membros do grupo %1 podem usar esta porta. Entre no grupo (sudo adduser $USER %1 "
    "ou su - -c \"adduser $USER %1\") e "
    "inicie a sessão de novo",
    "toegang geweigerd: alleen leden van de groep %1 mogen deze poort gebruiken. Word lid (sudo adduser $USER %1 "
    "of su - -c \"adduser $USER %1\") "
    "en meld u daarna opnieuw aan",
    "permesso negato: solo i membri del gruppo %1 possono usare questa porta. Entrate nel gruppo (sudo adduser "
    "$USER %1 o su - -c \"adduser $USER %1\"), poi uscite e rientrate nella sessione",
    "доступ запрещён: этим портом могут пользоваться только члены группы %1. Вступите в неё (sudo adduser $USER "
    "%1 или su - -c \"adduser $USER %1\") и войдите в систему заново",
};
// A device file no group a user can join may read and write: %1 the device
// file, %2 its mode (0600), %3 its owner and group (root:root), %4 the group
// such ports usually have (dialout, lp).
inline constexpr Phrase kPortNoPermissionNoGroup{
    "permission denied: no group a user can join may read and write %1 (%3, mode %2): the administrator must "
    "grant you access, for instance with a udev rule that gives the device to the group %4 (GROUP=\"%4\", "
    "MODE=\"0660\")",
    "permiso denegado: ningún grupo al que pueda unirse un usuario puede leer y escribir %1 (%3, modo %2): el "
    "administrador debe darle acceso, por ejemplo con una regla de udev que asigne el dispositivo al grupo %4 "
    "(GROUP=\"%4\", MODE=\"0660\")",
    "permission refusée : aucun groupe qu'un utilisateur peut rejoindre ne peut lire et écrire %1 (%3, mode %2) : "
    "l'administrateur doit vous donner l'accès, par exemple avec une règle udev qui attribue le périphérique au "
    "groupe %4 (GROUP=\"%4\", MODE=\"0660\")",
    "permissão negada: nenhum grupo em que um usuário possa entrar pode ler e escrever %1 (%3, modo %2): o "
    "administrador precisa lhe dar acesso, por exemplo com uma regra do udev que atribua o dispositivo ao grupo "
    "%4 (GROUP=\"%4\", MODE=\"0660\")",
    "toegang geweigerd: geen groep waarvan een gebruiker lid kan worden mag %1 lezen en schrijven (%3, modus %2): "
    "de beheerder moet u toegang geven, bijvoorbeeld met een udev-regel die het apparaat aan de groep %4 geeft "
    "(GROUP=\"%4\", MODE=\"0660\")",
    "permesso negato: nessun gruppo a cui un utente possa unirsi può leggere e scrivere %1 (%3, modo %2): "
    "l'amministratore deve concedervi l'accesso, per esempio con una regola udev che assegni il dispositivo al "
    "gruppo %4 (GROUP=\"%4\", MODE=\"0660\")",
    "доступ запрещён: ни одна группа, в которую может вступить пользователь, не может читать и писать %1 (%3, "
    "режим %2): доступ должен выдать администратор, например правилом udev, которое отдаёт устройство группе %4 "
    "(GROUP=\"%4\", MODE=\"0660\")",
};
// %1 the device file.
inline constexpr Phrase kPortBusy{
    "another program is using the port (it holds it exclusively or locked): close that program (a terminal or "
    "modem program, a modem manager that probes new ports, another copy of Brennik) and try again; fuser -v %1 or "
    "lsof %1 shows which one it is (run as root to see other users' programs)",
    "otro programa está usando el puerto (lo tiene en uso exclusivo o bloqueado): cierre ese programa (un "
    "programa de terminal o de módem, un gestor de módems que sondea los puertos nuevos, otra copia de Brennik) y "
    "vuelva a intentarlo; fuser -v %1 o lsof %1 muestra cuál es (ejecútelo como root para ver los programas de "
    "otros usuarios)",
    "un autre programme utilise le port (il le tient en exclusivité ou verrouillé) : fermez ce programme (un "
    "programme de terminal ou de modem, un gestionnaire de modems qui sonde les nouveaux ports, une autre copie "
    "de Brennik) et réessayez ; fuser -v %1 ou lsof %1 indique lequel (lancez-le en root pour voir les "
    "programmes des autres utilisateurs)",
    "outro programa está usando a porta (em uso exclusivo ou bloqueada): feche esse programa (um programa de "
    "terminal ou de modem, um gestor de modems que sonda as portas novas, outra cópia do Brennik) e tente de "
    "novo; fuser -v %1 ou lsof %1 mostra qual é (execute como root para ver os programas de outros usuários)",
    "een ander programma gebruikt de poort (exclusief of vergrendeld): sluit dat programma (een terminal- of "
    "modemprogramma, een modembeheerder die nieuwe poorten aftast, een ander exemplaar van Brennik) en probeer "
    "het opnieuw; fuser -v %1 of lsof %1 toont welk programma het is (voer het uit als root om de programma's "
    "van andere gebruikers te zien)",
    "un altro programma sta usando la porta (in uso esclusivo o bloccata): chiudete quel programma (un "
    "programma di terminale o di modem, un gestore di modem che sonda le nuove porte, un'altra copia di "
    "Brennik) e riprovate; fuser -v %1 o lsof %1 mostra quale sia (eseguitelo come root per vedere i programmi "
    "degli altri utenti)",
    "порт занят другой программой (она открыла его монопольно или заблокировала): закройте эту программу "
    "(терминал, программу для модема, диспетчер модемов, опрашивающий новые порты, другую копию Brennik) и "
    "повторите попытку; какая это программа, покажет fuser -v %1 или lsof %1 (запустите от root, чтобы видеть "
    "программы других пользователей)",
};
// %1 milliseconds.
inline constexpr Phrase kPortClaimTimedOut{
    "another program or driver (the printer driver while printing?) holds the port and did not let it go within "
    "%1 ms",
    "otro programa o controlador (¿el de la impresora mientras imprime?) tiene el puerto y no lo ha liberado en "
    "%1 ms",
    "un autre programme ou pilote (celui de l'imprimante pendant une impression ?) tient le port et ne l'a pas "
    "libéré en %1 ms",
    "outro programa ou driver (o da impressora durante uma impressão?) está com a porta e não a liberou em %1 ms",
    "een ander programma of stuurprogramma (de printerdriver tijdens het afdrukken?) houdt de poort vast en gaf "
    "hem niet binnen %1 ms vrij",
    "un altro programma o driver (quello della stampante durante una stampa?) tiene la porta e non l'ha "
    "rilasciata entro %1 ms",
    "порт удерживает другая программа или драйвер (драйвер принтера во время печати?) и не освободил его за %1 мс",
};
inline constexpr Phrase kPortNotSerial{
    "this device file is not a serial port",
    "este archivo de dispositivo no es un puerto serie",
    "ce fichier de périphérique n'est pas un port série",
    "este arquivo de dispositivo não é uma porta serial",
    "dit apparaatbestand is geen seriële poort",
    "questo file di dispositivo non è una porta seriale",
    "этот файл устройства не является последовательным портом",
};
inline constexpr Phrase kPortNotParallel{
    "this device file is not a parallel port: a /dev/parportN of the ppdev driver is needed (sudo modprobe ppdev "
    "or su - -c \"modprobe ppdev\")",
    "este archivo de dispositivo no es un puerto paralelo: hace falta un /dev/parportN del controlador ppdev "
    "(sudo modprobe ppdev o su - -c \"modprobe ppdev\")",
    "ce fichier de périphérique n'est pas un port parallèle : il faut un /dev/parportN du pilote ppdev (sudo "
    "modprobe ppdev ou su - -c \"modprobe ppdev\")",
    "este arquivo de dispositivo não é uma porta paralela: é preciso um /dev/parportN do driver ppdev (sudo "
    "modprobe ppdev ou su - -c \"modprobe ppdev\")",
    "dit apparaatbestand is geen parallelle poort: er is een /dev/parportN van de ppdev-driver nodig (sudo "
    "modprobe ppdev of su - -c \"modprobe ppdev\")",
    "questo file di dispositivo non è una porta parallela: serve un /dev/parportN del driver ppdev (sudo "
    "modprobe ppdev o su - -c \"modprobe ppdev\")",
    "этот файл устройства не является параллельным портом: нужен /dev/parportN драйвера ppdev (sudo modprobe "
    "ppdev или su - -c \"modprobe ppdev\")",
};
inline constexpr Phrase kPortNoModemLines{
    "the port has no modem control lines (DTR, RTS, CTS), which the programmer needs; a pseudo-terminal or a "
    "console cannot drive a programmer",
    "el puerto no tiene líneas de control de módem (DTR, RTS, CTS), que el programador necesita; un "
    "pseudoterminal o una consola no pueden manejar un programador",
    "le port n'a pas de lignes de contrôle modem (DTR, RTS, CTS), dont le programmateur a besoin ; un "
    "pseudo-terminal ou une console ne peut pas piloter un programmateur",
    "a porta não tem linhas de controle de modem (DTR, RTS, CTS), de que o programador precisa; um "
    "pseudoterminal ou um console não pode acionar um programador",
    "de poort heeft geen modemstuurlijnen (DTR, RTS, CTS), die de programmer nodig heeft; een pseudoterminal of "
    "console kan geen programmer aansturen",
    "la porta non ha linee di controllo modem (DTR, RTS, CTS), che servono al programmatore; uno "
    "pseudo-terminale o una console non possono pilotare un programmatore",
    "у порта нет линий управления модемом (DTR, RTS, CTS), которые нужны программатору; псевдотерминал или "
    "консоль не могут управлять программатором",
};
inline constexpr Phrase kPortNoUart{
    "no UART answers at this port (most PCs have no Com2 to Com4)",
    "ninguna UART responde en este puerto (la mayoría de los PC no tienen Com2 a Com4)",
    "aucun UART ne répond sur ce port (la plupart des PC n'ont pas de Com2 à Com4)",
    "nenhuma UART responde nesta porta (a maioria dos PCs não tem Com2 a Com4)",
    "op deze poort antwoordt geen UART (de meeste pc's hebben geen Com2 t/m Com4)",
    "nessuna UART risponde su questa porta (la maggior parte dei PC non ha Com2-Com4)",
    "на этом порту не отвечает UART (на большинстве ПК нет Com2–Com4)",
};
inline constexpr Phrase kPortNotThere{
    "the port is not there",
    "el puerto no está presente",
    "le port est absent",
    "a porta não está presente",
    "de poort is niet aanwezig",
    "la porta non è presente",
    "порт отсутствует",
};
// %1 the system's text (Input/output error).
inline constexpr Phrase kPortHungUp{
    "%1 (the device hung up: unplugged?)",
    "%1 (el dispositivo se desconectó: ¿desenchufado?)",
    "%1 (le périphérique a raccroché : débranché ?)",
    "%1 (o dispositivo desconectou: foi desligado?)",
    "%1 (het apparaat heeft opgehangen: losgekoppeld?)",
    "%1 (il dispositivo ha riattaccato: scollegato?)",
    "%1 (устройство отключилось: отсоединено?)",
};
// %1 the system's text, %2 and %3 the captions of the interfaces "Direct
// I/O" and "Windows API", %4 where the interface is chosen (kInMenu with
// the hardware dialog's menu item, or a run's setting).
inline constexpr Phrase kPortDirectIoDenied{
    "the interface \"%2\" needs direct register access, which only root or a program with the raw-I/O right "
    "(CAP_SYS_RAWIO) gets, on a kernel that allows it (%1). For a normal user or a USB adapter choose the "
    "interface \"%3\" %4",
    "la interfaz \"%2\" necesita acceso directo a los registros, que solo obtiene root o un programa con el "
    "permiso de E/S directa (CAP_SYS_RAWIO), en un núcleo que lo permita (%1). Para un usuario normal o un "
    "adaptador USB elija la interfaz \"%3\" %4",
    "l'interface « %2 » a besoin d'un accès direct aux registres, que seul root ou un programme ayant le droit "
    "d'E/S brutes (CAP_SYS_RAWIO) obtient, sur un noyau qui le permet (%1). Pour un utilisateur normal ou un "
    "adaptateur USB, choisissez l'interface « %3 » %4",
    "a interface \"%2\" precisa de acesso direto aos registradores, que só o root ou um programa com o direito de "
    "E/S direta (CAP_SYS_RAWIO) obtém, num kernel que o permita (%1). Para um usuário comum ou um adaptador USB, "
    "escolha a interface \"%3\" %4",
    "de interface \"%2\" heeft directe toegang tot de registers nodig, die alleen root of een programma met het "
    "recht op ruwe I/O (CAP_SYS_RAWIO) krijgt, op een kernel die het toestaat (%1). Kies voor een gewone "
    "gebruiker of een USB-adapter de interface \"%3\" %4",
    "l'interfaccia \"%2\" richiede l'accesso diretto ai registri, che ottiene solo root o un programma con il "
    "diritto di I/O diretto (CAP_SYS_RAWIO), su un kernel che lo consente (%1). Per un utente normale o un "
    "adattatore USB scegliete l'interfaccia \"%3\" %4",
    "интерфейсу «%2» нужен прямой доступ к регистрам, который есть только у root или у программы с правом "
    "прямого ввода-вывода (CAP_SYS_RAWIO), и только если ядро это позволяет (%1). Обычному пользователю и для "
    "USB-адаптера выберите интерфейс «%3» %4",
};
// %1 the device file, %2 the I/O address the kernel reports, %3 the one
// direct I/O would use, %4 the caption of "Windows API", %5 where the interface is
// chosen (as for kPortDirectIoDenied).
inline constexpr Phrase kPortDirectIoElsewhere{
    "the kernel reports %1 at I/O address %2, but direct I/O would write to %3; choose the interface \"%4\" %5",
    "el núcleo indica %1 en la dirección de E/S %2, pero la E/S directa escribiría en %3; elija la interfaz "
    "\"%4\" %5",
    "le noyau indique %1 à l'adresse d'E/S %2, mais les E/S directes écriraient en %3 ; choisissez l'interface "
    "« %4 » %5",
    "o kernel informa %1 no endereço de E/S %2, mas a E/S direta escreveria em %3; escolha a interface \"%4\" "
    "%5",
    "de kernel meldt %1 op I/O-adres %2, maar directe I/O zou naar %3 schrijven; kies de interface \"%4\" %5",
    "il kernel indica %1 all'indirizzo di I/O %2, ma l'I/O diretto scriverebbe a %3; scegliete l'interfaccia "
    "\"%4\" %5",
    "ядро сообщает, что %1 находится по адресу ввода-вывода %2, но прямой ввод-вывод писал бы по адресу %3; "
    "выберите интерфейс «%4» %5",
};
// %1 the device file, %2 the I/O address direct I/O would use, %3 the
// caption of "Windows API", %4 where the interface is chosen (as for
// kPortDirectIoDenied).
inline constexpr Phrase kPortDirectIoNoAddress{
    "the kernel reports no I/O address for %1 (a USB adapter?), but direct I/O would write to %2; choose the "
    "interface \"%3\" %4",
    "el núcleo no indica ninguna dirección de E/S para %1 (¿un adaptador USB?), pero la E/S directa escribiría "
    "en %2; elija la interfaz \"%3\" %4",
    "le noyau n'indique aucune adresse d'E/S pour %1 (un adaptateur USB ?), mais les E/S directes écriraient en "
    "%2 ; choisissez l'interface « %3 » %4",
    "o kernel não informa endereço de E/S para %1 (um adaptador USB?), mas a E/S direta escreveria em %2; "
    "escolha a interface \"%3\" %4",
    "de kernel meldt geen I/O-adres voor %1 (een USB-adapter?), maar directe I/O zou naar %2 schrijven; kies de "
    "interface \"%3\" %4",
    "il kernel non indica alcun indirizzo di I/O per %1 (un adattatore USB?), ma l'I/O diretto scriverebbe a "
    "%2; scegliete l'interfaccia \"%3\" %4",
    "ядро не сообщает адреса ввода-вывода для %1 (USB-адаптер?), но прямой ввод-вывод писал бы по адресу %2; "
    "выберите интерфейс «%3» %4",
};
// %1 the rate asked for, %2 the rate the driver would set.
inline constexpr Phrase kPortRateRefused{
    "the driver does not support %1 baud (it would set %2 baud)",
    "el controlador no admite %1 baudios (pondría %2 baudios)",
    "le pilote ne prend pas en charge %1 bauds (il réglerait %2 bauds)",
    "o driver não suporta %1 baud (ajustaria %2 baud)",
    "de driver ondersteunt geen %1 baud (hij zou %2 baud instellen)",
    "il driver non supporta %1 baud (imposterebbe %2 baud)",
    "драйвер не поддерживает скорость %1 бод (он установил бы %2 бод)",
};
// %1 milliseconds.
inline constexpr Phrase kPortWriteTimedOut{
    "the bytes were not sent within %1 ms",
    "los bytes no se enviaron en %1 ms",
    "les octets n'ont pas été envoyés en %1 ms",
    "os bytes não foram enviados em %1 ms",
    "de bytes zijn niet binnen %1 ms verzonden",
    "i byte non sono stati inviati entro %1 ms",
    "байты не были отправлены за %1 мс",
};
// %1 the setting's name (PortFileCom2), %2 its value.
inline constexpr Phrase kPortBadSetting{
    "the setting %1=%2 names no device file: give a name under /dev (ttyUSB0), a full path (/dev/ttyUSB0) or "
    "one in the home folder (~/...)",
    "el ajuste %1=%2 no nombra ningún archivo de dispositivo: indique un nombre bajo /dev (ttyUSB0), una ruta "
    "completa (/dev/ttyUSB0) o una en la carpeta personal (~/...)",
    "le réglage %1=%2 ne désigne aucun fichier de périphérique : indiquez un nom sous /dev (ttyUSB0), un chemin "
    "complet (/dev/ttyUSB0) ou un chemin dans le dossier personnel (~/...)",
    "a configuração %1=%2 não indica nenhum arquivo de dispositivo: informe um nome em /dev (ttyUSB0), um "
    "caminho completo (/dev/ttyUSB0) ou um na pasta pessoal (~/...)",
    "de instelling %1=%2 noemt geen apparaatbestand: geef een naam onder /dev (ttyUSB0), een volledig pad "
    "(/dev/ttyUSB0) of een pad in de thuismap (~/...)",
    "l'impostazione %1=%2 non indica alcun file di dispositivo: indicate un nome sotto /dev (ttyUSB0), un "
    "percorso completo (/dev/ttyUSB0) o uno nella cartella personale (~/...)",
    "параметр %1=%2 не указывает файл устройства: укажите имя в /dev (ttyUSB0), полный путь (/dev/ttyUSB0) или "
    "путь в домашней папке (~/...)",
};

// A device file setting that names something other than a port: %1 the
// setting (PortFileCom1, or Port for a port given as a path), %2 the file,
// %3 what it is (one of the kFile phrases below), %4 what the setting takes
// instead (one of the forms below).
inline constexpr Phrase kPortFileNotSerial{
    "the setting %1 names %2, which is %3, not a serial port: give %4",
    "el ajuste %1 indica %2, que es %3, no un puerto serie: indique %4",
    "le réglage %1 désigne %2, qui est %3, pas un port série : indiquez %4",
    "a configuração %1 indica %2, que é %3, não uma porta serial: informe %4",
    "de instelling %1 noemt %2, dat is %3, geen seriële poort: geef %4",
    "l'impostazione %1 indica %2, che è %3, non una porta seriale: indicate %4",
    "параметр %1 указывает на %2; это %3, а не последовательный порт: укажите %4",
};
inline constexpr Phrase kPortFileNotParallel{
    "the setting %1 names %2, which is %3, not a parallel port: give %4",
    "el ajuste %1 indica %2, que es %3, no un puerto paralelo: indique %4",
    "le réglage %1 désigne %2, qui est %3, pas un port parallèle : indiquez %4",
    "a configuração %1 indica %2, que é %3, não uma porta paralela: informe %4",
    "de instelling %1 noemt %2, dat is %3, geen parallelle poort: geef %4",
    "l'impostazione %1 indica %2, che è %3, non una porta parallela: indicate %4",
    "параметр %1 указывает на %2; это %3, а не параллельный порт: укажите %4",
};
// A device file setting that names a file that is not there: %1 the
// setting (PortFileCom1, or Port for a port given as a path), %2 the file,
// %3 what the setting takes instead (one of the forms below).
inline constexpr Phrase kPortFileMissingSerial{
    "the setting %1 names %2, which does not exist (an adapter not plugged in, or a link to nothing?): plug the "
    "adapter in, or give %3",
    "el ajuste %1 indica %2, que no existe (¿un adaptador sin conectar, o un enlace que no lleva a nada?): conecte "
    "el adaptador, o indique %3",
    "le réglage %1 désigne %2, qui n'existe pas (un adaptateur non branché, ou un lien qui ne mène nulle part ?) : "
    "branchez l'adaptateur, ou indiquez %3",
    "a configuração %1 indica %2, que não existe (um adaptador desconectado, ou um link que não leva a nada?): "
    "conecte o adaptador, ou informe %3",
    "de instelling %1 noemt %2, dat niet bestaat (een adapter die niet is aangesloten, of een koppeling naar "
    "niets?): sluit de adapter aan, of geef %3",
    "l'impostazione %1 indica %2, che non esiste (un adattatore non collegato, o un collegamento che non porta a "
    "nulla?): collegate l'adattatore, oppure indicate %3",
    "параметр %1 указывает на %2, а такого файла нет (адаптер не подключён или ссылка ведёт в никуда?): "
    "подключите адаптер или укажите %3",
};
inline constexpr Phrase kPortFileMissingParallel{
    "the setting %1 names %2, which does not exist: load the ppdev module (sudo modprobe ppdev or su - -c \"modprobe ppdev\"), or give %3",
    "el ajuste %1 indica %2, que no existe: cargue el módulo ppdev (sudo modprobe ppdev o su - -c \"modprobe ppdev\"), o indique %3",
    "le réglage %1 désigne %2, qui n'existe pas : chargez le module ppdev (sudo modprobe ppdev ou su - -c \"modprobe ppdev\"), ou indiquez %3",
    "a configuração %1 indica %2, que não existe: carregue o módulo ppdev (sudo modprobe ppdev ou su - -c \"modprobe ppdev\"), ou informe %3",
    "de instelling %1 noemt %2, dat niet bestaat: laad de module ppdev (sudo modprobe ppdev of su - -c \"modprobe ppdev\"), of geef %3",
    "l'impostazione %1 indica %2, che non esiste: caricate il modulo ppdev (sudo modprobe ppdev o su - -c \"modprobe ppdev\"), oppure "
    "indicate %3",
    "параметр %1 указывает на %2, а такого файла нет: загрузите модуль ppdev (sudo modprobe ppdev или su - -c \"modprobe ppdev\") или укажите %3",
};
// What a device file setting (PortFileCom1 ..) takes: names under /dev and
// the home folder, and full paths.
inline constexpr Phrase kSerialFileForms{
    "a serial port's device file: a name under /dev (ttyUSB0, serial/by-id/...), a full path (/dev/ttyUSB0) or "
    "one in the home folder (~/...)",
    "el archivo de dispositivo de un puerto serie: un nombre bajo /dev (ttyUSB0, serial/by-id/...), una ruta "
    "completa (/dev/ttyUSB0) o una en la carpeta personal (~/...)",
    "le fichier de périphérique d'un port série : un nom sous /dev (ttyUSB0, serial/by-id/...), un chemin complet "
    "(/dev/ttyUSB0) ou un chemin dans le dossier personnel (~/...)",
    "o arquivo de dispositivo de uma porta serial: um nome em /dev (ttyUSB0, serial/by-id/...), um caminho "
    "completo (/dev/ttyUSB0) ou um na pasta pessoal (~/...)",
    "het apparaatbestand van een seriële poort: een naam onder /dev (ttyUSB0, serial/by-id/...), een volledig pad "
    "(/dev/ttyUSB0) of een pad in de thuismap (~/...)",
    "il file di dispositivo di una porta seriale: un nome sotto /dev (ttyUSB0, serial/by-id/...), un percorso "
    "completo (/dev/ttyUSB0) o uno nella cartella personale (~/...)",
    "файл устройства последовательного порта: имя в /dev (ttyUSB0, serial/by-id/...), полный путь (/dev/ttyUSB0) "
    "или путь в домашней папке (~/...)",
};
inline constexpr Phrase kParallelFileForms{
    "a parallel port's device file of the ppdev driver: a name under /dev (parport0) or a full path (/dev/parport0)",
    "el archivo de dispositivo de un puerto paralelo del controlador ppdev: un nombre bajo /dev (parport0) o una "
    "ruta completa (/dev/parport0)",
    "le fichier de périphérique d'un port parallèle du pilote ppdev : un nom sous /dev (parport0) ou un chemin "
    "complet (/dev/parport0)",
    "o arquivo de dispositivo de uma porta paralela do driver ppdev: um nome em /dev (parport0) ou um caminho "
    "completo (/dev/parport0)",
    "het apparaatbestand van een parallelle poort van de ppdev-driver: een naam onder /dev (parport0) of een "
    "volledig pad (/dev/parport0)",
    "il file di dispositivo di una porta parallela del driver ppdev: un nome sotto /dev (parport0) o un percorso "
    "completo (/dev/parport0)",
    "файл устройства параллельного порта драйвера ppdev: имя в /dev (parport0) или полный путь (/dev/parport0)",
};
// What Port= takes for a programmer of each kind: the port names and a
// device file's full path.
inline constexpr Phrase kSerialPortForms{
    "Com1 to Com4, or a serial port's device file by its full path (/dev/ttyUSB0)",
    "Com1 a Com4, o la ruta completa del archivo de dispositivo de un puerto serie (/dev/ttyUSB0)",
    "Com1 à Com4, ou le chemin complet du fichier de périphérique d'un port série (/dev/ttyUSB0)",
    "Com1 a Com4, ou o caminho completo do arquivo de dispositivo de uma porta serial (/dev/ttyUSB0)",
    "Com1 t/m Com4, of het volledige pad van het apparaatbestand van een seriële poort (/dev/ttyUSB0)",
    "da Com1 a Com4, o il percorso completo del file di dispositivo di una porta seriale (/dev/ttyUSB0)",
    "Com1–Com4 или полный путь к файлу устройства последовательного порта (/dev/ttyUSB0)",
};
inline constexpr Phrase kParallelPortForms{
    "LPT1 to LPT4, or a parallel port's device file of the ppdev driver by its full path (/dev/parport0)",
    "LPT1 a LPT4, o la ruta completa del archivo de dispositivo de un puerto paralelo del controlador ppdev "
    "(/dev/parport0)",
    "LPT1 à LPT4, ou le chemin complet du fichier de périphérique d'un port parallèle du pilote ppdev "
    "(/dev/parport0)",
    "LPT1 a LPT4, ou o caminho completo do arquivo de dispositivo de uma porta paralela do driver ppdev "
    "(/dev/parport0)",
    "LPT1 t/m LPT4, of het volledige pad van het apparaatbestand van een parallelle poort van de ppdev-driver "
    "(/dev/parport0)",
    "da LPT1 a LPT4, o il percorso completo del file di dispositivo di una porta parallela del driver ppdev "
    "(/dev/parport0)",
    "LPT1–LPT4 или полный путь к файлу устройства параллельного порта драйвера ppdev (/dev/parport0)",
};
// The usual device file of a port name is no port a programmer may be
// driven through (the system console): %1 what it is (a kFile phrase), %2
// where the port is chosen (kInMenu or a run's settings), %3 the port
// (Com1), %4 its device file setting (PortFileCom1), %5 an example value.
inline constexpr Phrase kPortUsualFileNoPort{
    "this device file is %1, which no programmer may be driven through: choose another port %2, or name the "
    "device file of %3 with %4= in Brennik.ini (for instance %4=%5)",
    "este archivo de dispositivo es %1, por el que no se puede manejar ningún programador: elija otro puerto %2, "
    "o indique el archivo de dispositivo de %3 con %4= en Brennik.ini (por ejemplo %4=%5)",
    "ce fichier de périphérique est %1, par lequel aucun programmateur ne doit être piloté : choisissez un autre "
    "port %2, ou indiquez le fichier de périphérique de %3 avec %4= dans Brennik.ini (par exemple %4=%5)",
    "este arquivo de dispositivo é %1, pelo qual nenhum programador pode ser acionado: escolha outra porta %2, ou "
    "indique o arquivo de dispositivo de %3 com %4= em Brennik.ini (por exemplo %4=%5)",
    "dit apparaatbestand is %1, waarlangs geen programmer mag worden aangestuurd: kies een andere poort %2, of "
    "geef het apparaatbestand van %3 op met %4= in Brennik.ini (bijvoorbeeld %4=%5)",
    "questo file di dispositivo è %1, attraverso cui nessun programmatore può essere pilotato: scegliete un'altra "
    "porta %2, oppure indicate il file di dispositivo di %3 con %4= in Brennik.ini (per esempio %4=%5)",
    "этот файл устройства — %1, через него нельзя управлять программатором: выберите другой порт %2 или укажите "
    "файл устройства для %3 параметром %4= в Brennik.ini (например, %4=%5)",
};
inline constexpr Phrase kFileFolder{"a folder", "una carpeta", "un dossier", "uma pasta", "een map", "una cartella",
                                    "папка"};
inline constexpr Phrase kFileSocket{"a socket", "un socket", "un socket", "um socket", "een socket", "un socket",
                                    "сокет"};
inline constexpr Phrase kFileLinkLoop{
    "a loop of symbolic links",
    "un bucle de enlaces simbólicos",
    "une boucle de liens symboliques",
    "um laço de links simbólicos",
    "een lus van symbolische koppelingen",
    "un ciclo di collegamenti simbolici",
    "петля символических ссылок",
};
inline constexpr Phrase kFileRegular{"an ordinary file", "un archivo normal", "un fichier ordinaire",
                                     "um arquivo comum", "een gewoon bestand", "un file normale", "обычный файл"};
inline constexpr Phrase kFileFifo{
    "a named pipe (FIFO)",
    "una tubería con nombre (FIFO)",
    "un tube nommé (FIFO)",
    "um pipe nomeado (FIFO)",
    "een named pipe (FIFO)",
    "una pipe con nome (FIFO)",
    "именованный канал (FIFO)",
};
inline constexpr Phrase kFileTerminal{
    "the program's own terminal",
    "el terminal del propio programa",
    "le terminal du programme lui-même",
    "o terminal do próprio programa",
    "de eigen terminal van het programma",
    "il terminale del programma stesso",
    "собственный терминал программы",
};
inline constexpr Phrase kFileConsole{
    "the system console",
    "la consola del sistema",
    "la console du système",
    "o console do sistema",
    "de systeemconsole",
    "la console di sistema",
    "системная консоль",
};
inline constexpr Phrase kFilePseudoTerminal{"a pseudo-terminal", "un pseudoterminal", "un pseudo-terminal",
                                            "um pseudoterminal", "een pseudoterminal", "uno pseudo-terminale",
                                            "псевдотерминал"};
inline constexpr Phrase kFileParallelPort{"a parallel port", "un puerto paralelo", "un port parallèle",
                                          "uma porta paralela", "een parallelle poort", "una porta parallela",
                                          "параллельный порт"};
inline constexpr Phrase kFileOtherDevice{
    "a device of another kind",
    "un dispositivo de otro tipo",
    "un périphérique d'un autre type",
    "um dispositivo de outro tipo",
    "een apparaat van een andere soort",
    "un dispositivo di altro tipo",
    "устройство другого типа",
};
inline constexpr Phrase kFileWithoutModemLines{
    "a terminal without modem control lines",
    "un terminal sin líneas de control de módem",
    "un terminal sans lignes de contrôle modem",
    "um terminal sem linhas de controle de modem",
    "een terminal zonder modemstuurlijnen",
    "un terminale senza linee di controllo modem",
    "терминал без линий управления модемом",
};
inline constexpr Phrase kFileThroughFile{
    "a path through a file that is no folder",
    "una ruta que pasa por un archivo que no es una carpeta",
    "un chemin qui passe par un fichier qui n'est pas un dossier",
    "um caminho que passa por um arquivo que não é uma pasta",
    "een pad via een bestand dat geen map is",
    "un percorso che passa per un file che non è una cartella",
    "путь через файл, который не является папкой",
};
inline constexpr Phrase kFileNoPortBehind{
    "a device file with no port behind it",
    "un archivo de dispositivo sin ningún puerto detrás",
    "un fichier de périphérique sans port derrière lui",
    "um arquivo de dispositivo sem nenhuma porta por trás",
    "een apparaatbestand zonder poort erachter",
    "un file di dispositivo senza alcuna porta dietro",
    "файл устройства, за которым нет порта",
};

// A setting whose value names no port the program uses: %1 the setting
// (Port, SmartPort), %2 its value (Com9), %3 the values it takes
// (kPortNameValues, kSmartPortValues).  In a run, which has no dialog.
inline constexpr Phrase kPortNameUnknown{
    "%1=%2 in Brennik.ini names no port: %1= takes %3",
    "%1=%2 en Brennik.ini no nombra ningún puerto: %1= admite %3",
    "%1=%2 dans Brennik.ini ne désigne aucun port : %1= accepte %3",
    "%1=%2 em Brennik.ini não indica nenhuma porta: %1= aceita %3",
    "%1=%2 in Brennik.ini noemt geen poort: %1= neemt %3",
    "%1=%2 in Brennik.ini non indica alcuna porta: %1= accetta %3",
    "%1=%2 в Brennik.ini не указывает порт: %1= принимает %3",
};
// The same in the window: %4 where a port is chosen (kInMenu).
inline constexpr Phrase kPortNameUnknownChoose{
    "%1=%2 in Brennik.ini names no port: %1= takes %3; choose a port %4",
    "%1=%2 en Brennik.ini no nombra ningún puerto: %1= admite %3; elija un puerto %4",
    "%1=%2 dans Brennik.ini ne désigne aucun port : %1= accepte %3 ; choisissez un port %4",
    "%1=%2 em Brennik.ini não indica nenhuma porta: %1= aceita %3; escolha uma porta %4",
    "%1=%2 in Brennik.ini noemt geen poort: %1= neemt %3; kies een poort %4",
    "%1=%2 in Brennik.ini non indica alcuna porta: %1= accetta %3; scegliete una porta %4",
    "%1=%2 в Brennik.ini не указывает порт: %1= принимает %3; выберите порт %4",
};
inline constexpr Phrase kPortNameValues{
    "Com1 to Com4, LPT1 to LPT4 or a device file's full path",
    "Com1 a Com4, LPT1 a LPT4 o la ruta completa de un archivo de dispositivo",
    "Com1 à Com4, LPT1 à LPT4 ou le chemin complet d'un fichier de périphérique",
    "Com1 a Com4, LPT1 a LPT4 ou o caminho completo de um arquivo de dispositivo",
    "Com1 t/m Com4, LPT1 t/m LPT4 of het volledige pad van een apparaatbestand",
    "da Com1 a Com4, da LPT1 a LPT4 o il percorso completo di un file di dispositivo",
    "от Com1 до Com4, от LPT1 до LPT4 или полный путь к файлу устройства",
};
inline constexpr Phrase kSmartPortValues{
    "1 to 4, for Com1 to Com4",
    "1 a 4, para Com1 a Com4",
    "1 à 4, pour Com1 à Com4",
    "1 a 4, para Com1 a Com4",
    "1 t/m 4, voor Com1 t/m Com4",
    "da 1 a 4, per Com1-Com4",
    "от 1 до 4, для Com1–Com4",
};

// What to do about a port name whose default device file is not there
// (appended to the message as a sentence of its own): %1 the port (Com2),
// %2 its device file setting (PortFileCom2), %3 where the port is chosen
// (kInMenu or a run's settings), %4 an example value (ttyUSB0).
inline constexpr Phrase kPortNoSuchAdvice{
    "Choose a port that is there %3, or name the device file of %1 with %2= in Brennik.ini (for instance %2=%4)",
    "Elija un puerto que exista %3, o indique el archivo de dispositivo de %1 con %2= en Brennik.ini (por "
    "ejemplo %2=%4)",
    "Choisissez un port qui existe %3, ou indiquez le fichier de périphérique de %1 avec %2= dans Brennik.ini "
    "(par exemple %2=%4)",
    "Escolha uma porta que exista %3, ou indique o arquivo de dispositivo de %1 com %2= em Brennik.ini (por "
    "exemplo %2=%4)",
    "Kies een poort die er is %3, of geef het apparaatbestand van %1 op met %2= in Brennik.ini (bijvoorbeeld "
    "%2=%4)",
    "Scegliete una porta presente %3, oppure indicate il file di dispositivo di %1 con %2= in Brennik.ini (per "
    "esempio %2=%4)",
    "Выберите существующий порт %3 или укажите файл устройства для %1 параметром %2= в Brennik.ini (например, "
    "%2=%4)",
};

// --- where a choice is changed ---------------------------------------------------

// In the window: %1 the menu item ("Settings > Hardware").
inline constexpr Phrase kInMenu{"in %1", "en %1", "dans %1", "em %1", "in %1", "in %1", "в меню %1"};
// In a run without the window: %1 the settings ("Api=1").
inline constexpr Phrase kInSettingsFile{
    "with %1 in Brennik.ini", "con %1 en Brennik.ini", "avec %1 dans Brennik.ini", "com %1 em Brennik.ini",
    "met %1 in Brennik.ini",  "con %1 in Brennik.ini", "через %1 в Brennik.ini",
};
// In a run without the window, where a setting named before is changed.
inline constexpr Phrase kInBrennikIni{
    "in Brennik.ini", "en Brennik.ini", "dans Brennik.ini", "em Brennik.ini", "in Brennik.ini", "in Brennik.ini",
    "в Brennik.ini",
};
// %1 the switches ("-o"), %2 the settings ("Port=").
inline constexpr Phrase kInSwitchesOrSettingsFile{
    "with %1 on the command line or %2 in Brennik.ini",
    "con %1 en la línea de órdenes o %2 en Brennik.ini",
    "avec %1 sur la ligne de commande ou %2 dans Brennik.ini",
    "com %1 na linha de comando ou %2 em Brennik.ini",
    "met %1 op de opdrachtregel of %2 in Brennik.ini",
    "con %1 sulla riga di comando o %2 in Brennik.ini",
    "через %1 в командной строке или %2 в Brennik.ini",
};

// --- a programmer on a port of the other kind ---------------------------------------

// %1 the programmer's caption, %2 the port ("Com1 (/dev/ttyS0)"), %3 where
// the hardware is chosen (kInMenu or a run's settings).
inline constexpr Phrase kParallelProgrammerOnSerialPort{
    "%1 is a parallel-port programmer, but its port %2 is a serial port: choose a parallel port (LPT) for it, or "
    "the programmer type connected to %2, %3",
    "%1 es un programador de puerto paralelo, pero su puerto %2 es un puerto serie: elija un puerto paralelo "
    "(LPT) para él, o el tipo de programador conectado a %2, %3",
    "%1 est un programmateur pour port parallèle, mais son port %2 est un port série : choisissez-lui un port "
    "parallèle (LPT), ou le type de programmateur branché sur %2, %3",
    "%1 é um programador de porta paralela, mas a porta dele, %2, é uma porta serial: escolha uma porta paralela "
    "(LPT) para ele, ou o tipo de programador ligado a %2, %3",
    "%1 is een programmer voor de parallelle poort, maar zijn poort %2 is een seriële poort: kies er een "
    "parallelle poort (LPT) voor, of het type programmer dat op %2 is aangesloten, %3",
    "%1 è un programmatore per porta parallela, ma la sua porta %2 è una porta seriale: sceglietegli una porta "
    "parallela (LPT), oppure il tipo di programmatore collegato a %2, %3",
    "%1 — программатор для параллельного порта, а его порт %2 последовательный: выберите для него параллельный "
    "порт (LPT) или тип программатора, подключённого к %2, %3",
};
inline constexpr Phrase kSerialProgrammerOnParallelPort{
    "%1 is a serial-port programmer, but its port %2 is a parallel port: choose a serial port (Com) for it, or "
    "the programmer type connected to %2, %3",
    "%1 es un programador de puerto serie, pero su puerto %2 es un puerto paralelo: elija un puerto serie (Com) "
    "para él, o el tipo de programador conectado a %2, %3",
    "%1 est un programmateur pour port série, mais son port %2 est un port parallèle : choisissez-lui un port "
    "série (Com), ou le type de programmateur branché sur %2, %3",
    "%1 é um programador de porta serial, mas a porta dele, %2, é uma porta paralela: escolha uma porta serial "
    "(Com) para ele, ou o tipo de programador ligado a %2, %3",
    "%1 is een programmer voor de seriële poort, maar zijn poort %2 is een parallelle poort: kies er een seriële "
    "poort (Com) voor, of het type programmer dat op %2 is aangesloten, %3",
    "%1 è un programmatore per porta seriale, ma la sua porta %2 è una porta parallela: sceglietegli una porta "
    "seriale (Com), oppure il tipo di programmatore collegato a %2, %3",
    "%1 — программатор для последовательного порта, а его порт %2 параллельный: выберите для него "
    "последовательный порт (Com) или тип программатора, подключённого к %2, %3",
};

// Status panel 1 while the programmer's port is of the other kind (a
// serial programmer on an LPT port), which the commands refuse: %1 its
// caption, %2 the port.  As short as " on LPT4", so that the panel holds it
// in every language.
inline constexpr Phrase kPortDoesNotFit{
    "%1 ≠ %2", "%1 ≠ %2", "%1 ≠ %2", "%1 ≠ %2", "%1 ≠ %2", "%1 ≠ %2", "%1 ≠ %2",
};
// The end of a port's path in a status panel too narrow for all of it: %1
// the end kept.
inline constexpr Phrase kPortPathEnd{
    "…%1", "…%1", "…%1", "…%1", "…%1", "…%1", "…%1",
};
// Status panel 1 while the programmer has no port: %1 its caption.  No
// longer than the caption with " on LPT4" in the widest language, so the
// panel holds it wherever it holds those.
inline constexpr Phrase kNoPortChosen{
    "%1, no port",
    "%1, sin puerto",
    "%1, sans port",
    "%1, sem porta",
    "%1, geen poort",
    "%1 senza porta",
    "%1, без порта",
};

// --- a programmer without a port -----------------------------------------------

// %1 the programmer's caption, %2 the menu item of the hardware dialog.
inline constexpr Phrase kNoUsableSerialPort{
    "%1 has no usable port: no serial port opened when the hardware was chosen. Connect the programmer to a "
    "serial port, then choose the port in %2.",
    "%1 no tiene ningún puerto utilizable: no se pudo abrir ningún puerto serie al elegir el hardware. Conecte "
    "el programador a un puerto serie y elija el puerto en %2.",
    "%1 n'a aucun port utilisable : aucun port série ne s'est ouvert lors du choix du matériel. Branchez le "
    "programmateur sur un port série, puis choisissez le port dans %2.",
    "%1 não tem porta utilizável: nenhuma porta serial abriu quando o hardware foi escolhido. Conecte o "
    "programador a uma porta serial e escolha a porta em %2.",
    "%1 heeft geen bruikbare poort: bij het kiezen van de hardware ging geen seriële poort open. Sluit de "
    "programmer aan op een seriële poort en kies de poort in %2.",
    "%1 non ha alcuna porta utilizzabile: nessuna porta seriale si è aperta quando è stato scelto l'hardware. "
    "Collegate il programmatore a una porta seriale, poi scegliete la porta in %2.",
    "У %1 нет доступного порта: при выборе программатора не открылся ни один последовательный порт. Подключите "
    "программатор к последовательному порту и выберите порт в меню %2.",
};
inline constexpr Phrase kNoUsableParallelPort{
    "%1 has no usable port: no parallel port opened when the hardware was chosen. Connect the programmer to a "
    "parallel port (with the ppdev module loaded: sudo modprobe ppdev "
    "or su - -c \"modprobe ppdev\"), then choose the port in %2.",
    "%1 no tiene ningún puerto utilizable: no se pudo abrir ningún puerto paralelo al elegir el hardware. "
    "Conecte el programador a un puerto paralelo (con el módulo ppdev cargado: sudo modprobe ppdev "
    "o su - -c \"modprobe ppdev\") y elija el "
    "puerto en %2.",
    "%1 n'a aucun port utilisable : aucun port parallèle ne s'est ouvert lors du choix du matériel. Branchez le "
    "programmateur sur un port parallèle (avec le module ppdev chargé : sudo modprobe ppdev "
    "ou su - -c \"modprobe ppdev\"), puis choisissez "
    "le port dans %2.",
    "%1 não tem porta utilizável: nenhuma porta paralela abriu quando o hardware foi escolhido. Conecte o "
    "programador a uma porta paralela (com o módulo ppdev carregado: sudo modprobe ppdev "
    "ou su - -c \"modprobe ppdev\") e escolha a porta em "
    "%2.",
    "%1 heeft geen bruikbare poort: bij het kiezen van de hardware ging geen parallelle poort open. Sluit de "
    "programmer aan op een parallelle poort (met de module ppdev geladen: sudo modprobe ppdev "
    "of su - -c \"modprobe ppdev\") en kies de poort "
    "in %2.",
    "%1 non ha alcuna porta utilizzabile: nessuna porta parallela si è aperta quando è stato scelto l'hardware. "
    "Collegate il programmatore a una porta parallela (con il modulo ppdev caricato: sudo modprobe ppdev "
    "o su - -c \"modprobe ppdev\"), poi "
    "scegliete la porta in %2.",
    "У %1 нет доступного порта: при выборе программатора не открылся ни один параллельный порт. Подключите "
    "программатор к параллельному порту (с загруженным модулем ppdev: sudo modprobe ppdev "
    "или su - -c \"modprobe ppdev\") и выберите порт в "
    "меню %2.",
};
// A run whose stored port is empty: %1 the programmer's caption, %2 where
// the port is chosen (a run's switch and setting).
inline constexpr Phrase kNoPortInRun{
    "%1 has no port: Port= in Brennik.ini is empty. Choose one %2.",
    "%1 no tiene puerto: Port= está vacío en Brennik.ini. Elija uno %2.",
    "%1 n'a pas de port : Port= est vide dans Brennik.ini. Choisissez-en un %2.",
    "%1 não tem porta: Port= está vazio em Brennik.ini. Escolha uma %2.",
    "%1 heeft geen poort: Port= is leeg in Brennik.ini. Kies er een %2.",
    "%1 non ha una porta: Port= è vuoto in Brennik.ini. Sceglietene una %2.",
    "У %1 нет порта: Port= в Brennik.ini пуст. Выберите порт %2.",
};
// %1 the programmer's caption, %2 the port ("Com1 (/dev/ttyS0)"), %3 why it
// cannot be used, %4 the menu item of the hardware dialog.
inline constexpr Phrase kNoUsablePortBecause{
    "%1 has no usable port: %2 cannot be used: %3. Then choose the port in %4.",
    "%1 no tiene ningún puerto utilizable: %2 no se puede usar: %3. Después elija el puerto en %4.",
    "%1 n'a aucun port utilisable : %2 ne peut pas être utilisé : %3. Choisissez ensuite le port dans %4.",
    "%1 não tem porta utilizável: %2 não pode ser usada: %3. Depois escolha a porta em %4.",
    "%1 heeft geen bruikbare poort: %2 kan niet worden gebruikt: %3. Kies daarna de poort in %4.",
    "%1 non ha alcuna porta utilizzabile: %2 non può essere usata: %3. Poi scegliete la porta in %4.",
    "У %1 нет доступного порта: %2 нельзя использовать: %3. Затем выберите порт в меню %4.",
};

}  // namespace brennik
