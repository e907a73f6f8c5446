#pragma once

// What brennik says about the smartcard reader's transfers and CRD files,
// beside the numbered texts ("Smartcard did not reply!" and the others).

#include "programmer/lang/phrase.h"

namespace brennik {

// A transfer the card answered but that failed: the first line of the
// message, the details follow on their own line.
inline constexpr Phrase kCardFailed{
    "Smartcard transfer failed!",
    "¡Falló la transferencia con la tarjeta!",
    "Échec du transfert avec la carte à puce !",
    "Falha na transferência com o cartão!",
    "Overdracht met de chipkaart mislukt!",
    "Trasferimento con la smart card non riuscito!",
    "Ошибка обмена со смарт-картой!",
};

// The details.  %1 the block, %2 its address (0018h).
inline constexpr Phrase kCardBlockStatus{
    "Block %1 (address %2): status %3",
    "Bloque %1 (dirección %2): estado %3",
    "Bloc %1 (adresse %2) : état %3",
    "Bloco %1 (endereço %2): estado %3",
    "Blok %1 (adres %2): status %3",
    "Blocco %1 (indirizzo %2): stato %3",
    "Блок %1 (адрес %2): состояние %3",
};
inline constexpr Phrase kCardBlockNoStatus{
    "Block %1 (address %2): no status",
    "Bloque %1 (dirección %2): sin estado",
    "Bloc %1 (adresse %2) : pas d'état",
    "Bloco %1 (endereço %2): sem estado",
    "Blok %1 (adres %2): geen status",
    "Blocco %1 (indirizzo %2): nessuno stato",
    "Блок %1 (адрес %2): нет состояния",
};
// %3 the byte sent, %4 the one that came back.
inline constexpr Phrase kCardBlockEcho{
    "Block %1 (address %2): %3 sent, %4 came back",
    "Bloque %1 (dirección %2): se envió %3, volvió %4",
    "Bloc %1 (adresse %2) : %3 envoyé, %4 revenu",
    "Bloco %1 (endereço %2): %3 enviado, %4 voltou",
    "Blok %1 (adres %2): %3 verzonden, %4 kwam terug",
    "Blocco %1 (indirizzo %2): inviato %3, tornato %4",
    "Блок %1 (адрес %2): отправлено %3, вернулось %4",
};
inline constexpr Phrase kCardBlockNoEcho{
    "Block %1 (address %2): %3 sent, no echo",
    "Bloque %1 (dirección %2): se envió %3, sin eco",
    "Bloc %1 (adresse %2) : %3 envoyé, pas d'écho",
    "Bloco %1 (endereço %2): %3 enviado, sem eco",
    "Blok %1 (adres %2): %3 verzonden, geen echo",
    "Blocco %1 (indirizzo %2): inviato %3, nessuna eco",
    "Блок %1 (адрес %2): отправлено %3, эха нет",
};
// %1 the data bytes of a block, %4 those that came.
inline constexpr CountPhrase kCardBlockShort{
    {"Block %2 (address %3): %4 of %1 data byte came back", "Block %2 (address %3): %4 of %1 data bytes came back"},
    {"Bloque %2 (dirección %3): volvieron %4 de %1 byte de datos",
     "Bloque %2 (dirección %3): volvieron %4 de %1 bytes de datos"},
    {"Bloc %2 (adresse %3) : retour de %4 sur %1 octet de données",
     "Bloc %2 (adresse %3) : retour de %4 sur %1 octets de données"},
    {"Bloco %2 (endereço %3): voltaram %4 de %1 byte de dados", "Bloco %2 (endereço %3): voltaram %4 de %1 bytes de dados"},
    {"Blok %2 (adres %3): %4 van %1 databyte teruggekomen", "Blok %2 (adres %3): %4 van %1 databytes teruggekomen"},
    {"Blocco %2 (indirizzo %3): tornati %4 byte di dati su %1", "Blocco %2 (indirizzo %3): tornati %4 byte di dati su %1"},
    {"Блок %2 (адрес %3): вернулось %4 из %1 байта данных", "Блок %2 (адрес %3): вернулось %4 из %1 байт данных",
     "Блок %2 (адрес %3): вернулось %4 из %1 байт данных"},
};
// %1 the bytes that came.
inline constexpr CountPhrase kCardEndlessReset{
    {"The card does not stop sending its answer to reset (%1 byte)",
     "The card does not stop sending its answer to reset (%1 bytes)"},
    {"La tarjeta no deja de enviar su respuesta al reinicio (%1 byte)",
     "La tarjeta no deja de enviar su respuesta al reinicio (%1 bytes)"},
    {"La carte n'arrête pas d'envoyer sa réponse à la réinitialisation (%1 octet)",
     "La carte n'arrête pas d'envoyer sa réponse à la réinitialisation (%1 octets)"},
    {"O cartão não para de enviar a resposta ao reinício (%1 byte)",
     "O cartão não para de enviar a resposta ao reinício (%1 bytes)"},
    {"De kaart blijft zijn antwoord op de reset zenden (%1 byte)", "De kaart blijft zijn antwoord op de reset zenden (%1 bytes)"},
    {"La carta non smette di inviare la risposta al reset (%1 byte)",
     "La carta non smette di inviare la risposta al reset (%1 byte)"},
    {"Карта не прекращает передавать ответ на сброс (%1 байт)", "Карта не прекращает передавать ответ на сброс (%1 байта)",
     "Карта не прекращает передавать ответ на сброс (%1 байт)"},
};

// The reader's port was never chosen: %1 where it is chosen (the options
// page, or a run's setting).
inline constexpr Phrase kCardNoPort{
    "No port is chosen for the smartcard reader: choose its port %1",
    "No se ha elegido ningún puerto para el lector de tarjetas: elija su puerto %1",
    "Aucun port n'est choisi pour le lecteur de cartes à puce : choisissez son port %1",
    "Nenhuma porta foi escolhida para o leitor de cartões: escolha a porta dele %1",
    "Er is geen poort gekozen voor de chipkaartlezer: kies zijn poort %1",
    "Nessuna porta è stata scelta per il lettore di smart card: sceglietene la porta %1",
    "Для считывателя смарт-карт не выбран порт: выберите его порт %1",
};
// After a port that cannot set the link's rate for the 6 MHz card clock:
// %1 the rate, %2 where the card clock is chosen.
inline constexpr Phrase kCardRateAdvice{
    "Choose the card clock 3.58 MHz %2 (the link then runs at 9600 baud, which every serial port sets), or use a "
    "USB serial adapter that can set %1 baud",
    "Elija el reloj de tarjeta de 3.58 MHz %2 (el enlace funciona entonces a 9600 baudios, que todo puerto serie "
    "admite), o use un adaptador serie USB que pueda poner %1 baudios",
    "Choisissez l'horloge de carte 3.58 MHz %2 (la liaison tourne alors à 9600 bauds, que tout port série "
    "accepte), ou utilisez un adaptateur série USB capable de régler %1 bauds",
    "Escolha o relógio de cartão de 3.58 MHz %2 (o enlace passa a 9600 baud, que toda porta serial aceita), ou "
    "use um adaptador serial USB que consiga ajustar %1 baud",
    "Kies de kaartklok 3.58 MHz %2 (de verbinding loopt dan op 9600 baud, die elke seriële poort instelt), of "
    "gebruik een USB-serieeladapter die %1 baud kan instellen",
    "Scegliete il clock della carta da 3.58 MHz %2 (il collegamento va allora a 9600 baud, che ogni porta seriale "
    "imposta), oppure usate un adattatore seriale USB che sappia impostare %1 baud",
    "Выберите частоту карты 3.58 MHz %2 (обмен тогда идёт на 9600 бод, которые ставит любой последовательный "
    "порт) или используйте USB-адаптер последовательного порта, способный установить %1 бод",
};
// A CRD command answered in part: %1 the bytes of a reply, %2 its line, %3
// those that came.
inline constexpr CountPhrase kCrdShortReply{
    {"Command on line %2: %3 of %1 reply byte came back", "Command on line %2: %3 of %1 reply bytes came back"},
    {"Orden de la línea %2: volvieron %3 de %1 byte de respuesta",
     "Orden de la línea %2: volvieron %3 de %1 bytes de respuesta"},
    {"Commande de la ligne %2 : retour de %3 sur %1 octet de réponse",
     "Commande de la ligne %2 : retour de %3 sur %1 octets de réponse"},
    {"Comando da linha %2: voltaram %3 de %1 byte de resposta", "Comando da linha %2: voltaram %3 de %1 bytes de resposta"},
    {"Opdracht op regel %2: %3 van %1 antwoordbyte teruggekomen",
     "Opdracht op regel %2: %3 van %1 antwoordbytes teruggekomen"},
    {"Comando alla riga %2: tornati %3 byte di risposta su %1", "Comando alla riga %2: tornati %3 byte di risposta su %1"},
    {"Команда в строке %2: вернулось %3 из %1 байта ответа", "Команда в строке %2: вернулось %3 из %1 байт ответа",
     "Команда в строке %2: вернулось %3 из %1 байт ответа"},
};

// A CRD file's bad line: %1 the line, %2 the column.
inline constexpr Phrase kCrdBadByte{
    "Line %1: not a hexadecimal byte at column %2",
    "Línea %1: no es un byte hexadecimal en la columna %2",
    "Ligne %1 : pas un octet hexadécimal à la colonne %2",
    "Linha %1: não é um byte hexadecimal na coluna %2",
    "Regel %1: geen hexadecimale byte in kolom %2",
    "Riga %1: non è un byte esadecimale alla colonna %2",
    "Строка %1: не шестнадцатеричный байт в столбце %2",
};
// %1 the line's bytes, %2 the line, %3 the most a command may have.
inline constexpr CountPhrase kCrdTooLong{
    {"Line %2: %1 byte, more than %3", "Line %2: %1 bytes, more than %3"},
    {"Línea %2: %1 byte, más de %3", "Línea %2: %1 bytes, más de %3"},
    {"Ligne %2 : %1 octet, plus de %3", "Ligne %2 : %1 octets, plus de %3"},
    {"Linha %2: %1 byte, mais de %3", "Linha %2: %1 bytes, mais de %3"},
    {"Regel %2: %1 byte, meer dan %3", "Regel %2: %1 bytes, meer dan %3"},
    {"Riga %2: %1 byte, più di %3", "Riga %2: %1 byte, più di %3"},
    {"Строка %2: %1 байт, больше %3", "Строка %2: %1 байта, больше %3", "Строка %2: %1 байт, больше %3"},
};

// The smartcard wizard's step that stopped: %1 the stage that failed (one
// of the kWizardStage phrases), %2 the caption of the button that tries it
// again.
inline constexpr Phrase kWizardStepStopped{
    "This step stopped: %1 failed.\rClick \"%2\" to try it again or close the window to cancel.",
    "Este paso se detuvo por un fallo en: %1.\rPulse \"%2\" para intentarlo de nuevo o cierre la ventana para "
    "cancelar.",
    "Cette étape s'est arrêtée sur un échec : %1.\rCliquez sur « %2 » pour réessayer ou fermez la fenêtre pour "
    "annuler.",
    "Este passo parou com uma falha em: %1.\rClique em \"%2\" para tentar de novo ou feche a janela para "
    "cancelar.",
    "Deze stap is gestopt door een fout bij: %1.\rKlik op \"%2\" om het opnieuw te proberen of sluit het venster "
    "om te annuleren.",
    "Questo passo si è fermato per un errore in: %1.\rFare clic su \"%2\" per riprovare o chiudere la finestra "
    "per annullare.",
    "Этот шаг остановлен из-за ошибки: %1.\rНажмите «%2», чтобы повторить, или закройте окно для отмены.",
};
inline constexpr Phrase kWizardStageErase{
    "erase", "borrado", "effacement", "apagamento", "wissen", "cancellazione", "стирание",
};
inline constexpr Phrase kWizardStageLoaderCode{
    "loader code",          "código del cargador", "code du chargeur", "código do carregador",
    "code van de lader",    "codice del caricatore", "код загрузчика",
};
inline constexpr Phrase kWizardStageLoaderConfig{
    "loader configuration",          "configuración del cargador",   "configuration du chargeur",
    "configuração do carregador",    "configuratie van de lader",    "configurazione del caricatore",
    "конфигурация загрузчика",
};
inline constexpr Phrase kWizardStageUpload{
    "EEPROM upload", "envío de la EEPROM", "envoi de l'EEPROM", "envio da EEPROM", "EEPROM-upload",
    "invio della EEPROM", "загрузка EEPROM",
};
inline constexpr Phrase kWizardStageCode{
    "code", "código", "code", "código", "code", "codice", "код",
};
inline constexpr Phrase kWizardStageData{
    "data", "datos", "données", "dados", "data", "dati", "данные",
};
inline constexpr Phrase kWizardStageConfig{
    "configuration", "configuración", "configuration", "configuração", "configuratie", "configurazione",
    "конфигурация",
};

// The progress window's label while a CRD file goes to the card.
inline constexpr Phrase kCrdProgramming{
    "Programming CRD Data",
    "Programando datos CRD",
    "Programmation des données CRD",
    "Programando dados CRD",
    "CRD-gegevens programmeren",
    "Programmazione dati CRD",
    "Программирование данных CRD",
};

}  // namespace brennik
