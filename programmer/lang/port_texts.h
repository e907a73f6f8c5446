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
    "there is no such port, or the ppdev module is not loaded (sudo modprobe ppdev)",
    "no existe ese puerto, o el módulo ppdev no está cargado (sudo modprobe ppdev)",
    "ce port n'existe pas, ou le module ppdev n'est pas chargé (sudo modprobe ppdev)",
    "essa porta não existe, ou o módulo ppdev não está carregado (sudo modprobe ppdev)",
    "deze poort bestaat niet, of de module ppdev is niet geladen (sudo modprobe ppdev)",
    "la porta non esiste, oppure il modulo ppdev non è caricato (sudo modprobe ppdev)",
    "такого порта нет, или не загружен модуль ppdev (sudo modprobe ppdev)",
};
// %1 the group (dialout for serial ports, lp for parallel ports).
inline constexpr Phrase kPortNoPermission{
    "permission denied: only members of the group %1 may use this port. Join it (sudo adduser $USER %1), "
    "then log out and in again",
    "permiso denegado: solo los miembros del grupo %1 pueden usar este puerto. Únase a él (sudo adduser $USER %1) "
    "y vuelva a iniciar la sesión",
    "permission refusée : seuls les membres du groupe %1 peuvent utiliser ce port. Rejoignez-le (sudo adduser "
    "$USER %1), puis fermez la session et rouvrez-la",
    "permissão negada: só os membros do grupo %1 podem usar esta porta. Entre no grupo (sudo adduser $USER %1) e "
    "inicie a sessão de novo",
    "toegang geweigerd: alleen leden van de groep %1 mogen deze poort gebruiken. Word lid (sudo adduser $USER %1) "
    "en meld u daarna opnieuw aan",
    "permesso negato: solo i membri del gruppo %1 possono usare questa porta. Entrate nel gruppo (sudo adduser "
    "$USER %1), poi uscite e rientrate nella sessione",
    "доступ запрещён: этим портом могут пользоваться только члены группы %1. Вступите в неё (sudo adduser $USER "
    "%1) и войдите в систему заново",
};
inline constexpr Phrase kPortBusy{
    "another program is using the port (it holds it exclusively or locked)",
    "otro programa está usando el puerto (lo tiene en uso exclusivo o bloqueado)",
    "un autre programme utilise le port (il le tient en exclusivité ou verrouillé)",
    "outro programa está usando a porta (em uso exclusivo ou bloqueada)",
    "een ander programma gebruikt de poort (exclusief of vergrendeld)",
    "un altro programma sta usando la porta (in uso esclusivo o bloccata)",
    "порт занят другой программой (она открыла его монопольно или заблокировала)",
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
    "this device file is not a parallel port: a /dev/parportN of the ppdev driver is needed (sudo modprobe ppdev)",
    "este archivo de dispositivo no es un puerto paralelo: hace falta un /dev/parportN del controlador ppdev "
    "(sudo modprobe ppdev)",
    "ce fichier de périphérique n'est pas un port parallèle : il faut un /dev/parportN du pilote ppdev (sudo "
    "modprobe ppdev)",
    "este arquivo de dispositivo não é uma porta paralela: é preciso um /dev/parportN do driver ppdev (sudo "
    "modprobe ppdev)",
    "dit apparaatbestand is geen parallelle poort: er is een /dev/parportN van de ppdev-driver nodig (sudo "
    "modprobe ppdev)",
    "questo file di dispositivo non è una porta parallela: serve un /dev/parportN del driver ppdev (sudo "
    "modprobe ppdev)",
    "этот файл устройства не является параллельным портом: нужен /dev/parportN драйвера ppdev (sudo modprobe "
    "ppdev)",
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
// I/O" and "Windows API", %4 the menu item of the hardware dialog.
inline constexpr Phrase kPortDirectIoDenied{
    "the interface \"%2\" needs direct register access, which only root or a program with the raw-I/O right "
    "(CAP_SYS_RAWIO) gets, on a kernel that allows it (%1). For a normal user or a USB adapter choose the "
    "interface \"%3\" in %4",
    "la interfaz \"%2\" necesita acceso directo a los registros, que solo obtiene root o un programa con el "
    "permiso de E/S directa (CAP_SYS_RAWIO), en un núcleo que lo permita (%1). Para un usuario normal o un "
    "adaptador USB elija la interfaz \"%3\" en %4",
    "l'interface « %2 » a besoin d'un accès direct aux registres, que seul root ou un programme ayant le droit "
    "d'E/S brutes (CAP_SYS_RAWIO) obtient, sur un noyau qui le permet (%1). Pour un utilisateur normal ou un "
    "adaptateur USB, choisissez l'interface « %3 » dans %4",
    "a interface \"%2\" precisa de acesso direto aos registradores, que só o root ou um programa com o direito de "
    "E/S direta (CAP_SYS_RAWIO) obtém, num kernel que o permita (%1). Para um usuário comum ou um adaptador USB, "
    "escolha a interface \"%3\" em %4",
    "de interface \"%2\" heeft directe toegang tot de registers nodig, die alleen root of een programma met het "
    "recht op ruwe I/O (CAP_SYS_RAWIO) krijgt, op een kernel die het toestaat (%1). Kies voor een gewone "
    "gebruiker of een USB-adapter de interface \"%3\" in %4",
    "l'interfaccia \"%2\" richiede l'accesso diretto ai registri, che ottiene solo root o un programma con il "
    "diritto di I/O diretto (CAP_SYS_RAWIO), su un kernel che lo consente (%1). Per un utente normale o un "
    "adattatore USB scegliete l'interfaccia \"%3\" in %4",
    "интерфейсу «%2» нужен прямой доступ к регистрам, который есть только у root или у программы с правом "
    "прямого ввода-вывода (CAP_SYS_RAWIO), и только если ядро это позволяет (%1). Обычному пользователю и для "
    "USB-адаптера выберите интерфейс «%3» в меню %4",
};
// %1 the device file, %2 the I/O address the kernel reports, %3 the one
// direct I/O would use, %4 the caption of "Windows API", %5 the menu item.
inline constexpr Phrase kPortDirectIoElsewhere{
    "the kernel reports %1 at I/O address %2, but direct I/O would write to %3; choose the interface \"%4\" in %5",
    "el núcleo indica %1 en la dirección de E/S %2, pero la E/S directa escribiría en %3; elija la interfaz "
    "\"%4\" en %5",
    "le noyau indique %1 à l'adresse d'E/S %2, mais les E/S directes écriraient en %3 ; choisissez l'interface "
    "« %4 » dans %5",
    "o kernel informa %1 no endereço de E/S %2, mas a E/S direta escreveria em %3; escolha a interface \"%4\" em "
    "%5",
    "de kernel meldt %1 op I/O-adres %2, maar directe I/O zou naar %3 schrijven; kies de interface \"%4\" in %5",
    "il kernel indica %1 all'indirizzo di I/O %2, ma l'I/O diretto scriverebbe a %3; scegliete l'interfaccia "
    "\"%4\" in %5",
    "ядро сообщает, что %1 находится по адресу ввода-вывода %2, но прямой ввод-вывод писал бы по адресу %3; "
    "выберите интерфейс «%4» в меню %5",
};
// %1 the device file, %2 the I/O address direct I/O would use, %3 the
// caption of "Windows API", %4 the menu item.
inline constexpr Phrase kPortDirectIoNoAddress{
    "the kernel reports no I/O address for %1 (a USB adapter?), but direct I/O would write to %2; choose the "
    "interface \"%3\" in %4",
    "el núcleo no indica ninguna dirección de E/S para %1 (¿un adaptador USB?), pero la E/S directa escribiría "
    "en %2; elija la interfaz \"%3\" en %4",
    "le noyau n'indique aucune adresse d'E/S pour %1 (un adaptateur USB ?), mais les E/S directes écriraient en "
    "%2 ; choisissez l'interface « %3 » dans %4",
    "o kernel não informa endereço de E/S para %1 (um adaptador USB?), mas a E/S direta escreveria em %2; "
    "escolha a interface \"%3\" em %4",
    "de kernel meldt geen I/O-adres voor %1 (een USB-adapter?), maar directe I/O zou naar %2 schrijven; kies de "
    "interface \"%3\" in %4",
    "il kernel non indica alcun indirizzo di I/O per %1 (un adattatore USB?), ma l'I/O diretto scriverebbe a "
    "%2; scegliete l'interfaccia \"%3\" in %4",
    "ядро не сообщает адреса ввода-вывода для %1 (USB-адаптер?), но прямой ввод-вывод писал бы по адресу %2; "
    "выберите интерфейс «%3» в меню %4",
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
    "parallel port (with the ppdev module loaded: sudo modprobe ppdev), then choose the port in %2.",
    "%1 no tiene ningún puerto utilizable: no se pudo abrir ningún puerto paralelo al elegir el hardware. "
    "Conecte el programador a un puerto paralelo (con el módulo ppdev cargado: sudo modprobe ppdev) y elija el "
    "puerto en %2.",
    "%1 n'a aucun port utilisable : aucun port parallèle ne s'est ouvert lors du choix du matériel. Branchez le "
    "programmateur sur un port parallèle (avec le module ppdev chargé : sudo modprobe ppdev), puis choisissez "
    "le port dans %2.",
    "%1 não tem porta utilizável: nenhuma porta paralela abriu quando o hardware foi escolhido. Conecte o "
    "programador a uma porta paralela (com o módulo ppdev carregado: sudo modprobe ppdev) e escolha a porta em "
    "%2.",
    "%1 heeft geen bruikbare poort: bij het kiezen van de hardware ging geen parallelle poort open. Sluit de "
    "programmer aan op een parallelle poort (met de module ppdev geladen: sudo modprobe ppdev) en kies de poort "
    "in %2.",
    "%1 non ha alcuna porta utilizzabile: nessuna porta parallela si è aperta quando è stato scelto l'hardware. "
    "Collegate il programmatore a una porta parallela (con il modulo ppdev caricato: sudo modprobe ppdev), poi "
    "scegliete la porta in %2.",
    "У %1 нет доступного порта: при выборе программатора не открылся ни один параллельный порт. Подключите "
    "программатор к параллельному порту (с загруженным модулем ppdev: sudo modprobe ppdev) и выберите порт в "
    "меню %2.",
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

// The hardware dialog's line for ports that cannot be used: %1 the ports
// ("Com 1, Com 2"), %2 why.
inline constexpr Phrase kUnusablePortsLine{
    "%1: %2",
    "%1: %2",
    "%1 : %2",
    "%1: %2",
    "%1: %2",
    "%1: %2",
    "%1: %2",
};

}  // namespace brennik
