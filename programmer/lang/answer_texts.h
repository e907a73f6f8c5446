#pragma once

// What brennik says when the programmer on a port, or the chip on it, does
// not answer: the port opened, but nothing on it follows the lines the
// program drives as it should.

#include "programmer/lang/phrase.h"

namespace brennik {

// %1 the programmer ("JDM Programmer"), %2 the port ("Com1 (/dev/ttyS0)"),
// %3 where the port is chosen (kInMenu or a run's settings).
inline constexpr Phrase kProgrammerDoesNotAnswer{
    "The %1 on port %2 does not answer: its data line never follows what is sent to it. Check that the "
    "programmer is plugged in, that it is on the port chosen %3, and that it has its supply",
    "El %1 del puerto %2 no responde: su línea de datos nunca sigue lo que se le envía. Compruebe que el "
    "programador está conectado, que está en el puerto elegido %3 y que tiene su alimentación",
    "Le %1 sur le port %2 ne répond pas : sa ligne de données ne suit jamais ce qui lui est envoyé. Vérifiez que "
    "le programmateur est branché, qu'il est sur le port choisi %3 et qu'il est alimenté",
    "O %1 na porta %2 não responde: a sua linha de dados nunca segue o que lhe é enviado. Verifique se o "
    "programador está ligado, se está na porta escolhida %3 e se tem a sua alimentação",
    "De %1 op poort %2 antwoordt niet: zijn datalijn volgt nooit wat ernaar wordt gestuurd. Controleer of de "
    "programmer is aangesloten, of hij op de poort zit die %3 is gekozen en of hij zijn voeding heeft",
    "Il %1 sulla porta %2 non risponde: la sua linea dati non segue mai ciò che le viene inviato. Controllate "
    "che il programmatore sia collegato, che sia sulla porta scelta %3 e che abbia la sua alimentazione",
    "%1 на порту %2 не отвечает: его линия данных никогда не повторяет то, что на неё посылается. Проверьте, "
    "что программатор подключён, что он на порту, выбранном %3, и что у него есть питание",
};

// The JDM answers, but every level comes back inverted: %1 the programmer,
// %2 the port, %3 and %4 the settings Invert Data In and Invert Data Out (the
// dialog's captions, or in a run the settings with their values), %5 where
// they are changed.
inline constexpr Phrase kProgrammerEchoInverted{
    "The %1 on port %2 answers inverted: each level sent on its data line comes back the other way round. %3 or %4 "
    "is set the wrong way for this programmer: change it %5",
    "El %1 del puerto %2 responde invertido: cada nivel enviado por su línea de datos vuelve al revés. %3 o %4 "
    "está ajustado al revés para este programador: cámbielo %5",
    "Le %1 sur le port %2 répond inversé : chaque niveau envoyé sur sa ligne de données revient à l'envers. %3 ou "
    "%4 est mal réglé pour ce programmateur : changez-le %5",
    "O %1 na porta %2 responde invertido: cada nível enviado na sua linha de dados volta ao contrário. %3 ou %4 "
    "está ajustado ao contrário para este programador: altere-o %5",
    "De %1 op poort %2 antwoordt omgekeerd: elk niveau dat op zijn datalijn wordt gestuurd, komt andersom terug. %3 "
    "of %4 staat verkeerd ingesteld voor deze programmer: wijzig het %5",
    "Il %1 sulla porta %2 risponde invertito: ogni livello inviato sulla sua linea dati torna al contrario. %3 o %4 "
    "è impostato al contrario per questo programmatore: cambiatelo %5",
    "%1 на порту %2 отвечает инвертированно: каждый уровень, посланный на его линию данных, возвращается обратным. "
    "%3 или %4 установлен неверно для этого программатора: измените его %5",
};

// The programmer answers, but the AVR on it does not: no echo of the
// Programming Enable instruction (and, for a part given one try, a
// signature that no chip gives).  %1 the programmer, %2 the port, %3 where
// the port is chosen (kInMenu or a run's settings), %4 and %5 the settings
// Invert Data In and Invert Data Out (the dialog's captions, or in a run
// the settings with their values), %6 where they are changed.
inline constexpr Phrase kChipDoesNotAnswer{
    "The chip on the %1 on port %2 does not answer: it never echoes the Programming Enable instruction. Check that "
    "the chip sits the right way round in the socket, that the programmer is plugged in, that it is on the port "
    "chosen %3 and has its supply, and that %4 and %5 are right for this programmer (change them %6)",
    "El chip del %1 del puerto %2 no responde: nunca devuelve el eco de la instrucción Programming Enable. "
    "Compruebe que el chip está en el zócalo en el sentido correcto, que el programador está conectado, que está "
    "en el puerto elegido %3 y tiene su alimentación, y que %4 y %5 son los correctos para este programador "
    "(cámbielos %6)",
    "La puce du %1 sur le port %2 ne répond pas : elle ne renvoie jamais l'écho de l'instruction Programming "
    "Enable. Vérifiez que la puce est dans le support dans le bon sens, que le programmateur est branché, qu'il "
    "est sur le port choisi %3 et qu'il est alimenté, et que %4 et %5 conviennent à ce programmateur (changez-les "
    "%6)",
    "O chip do %1 na porta %2 não responde: nunca devolve o eco da instrução Programming Enable. Verifique se o "
    "chip está no soquete no sentido certo, se o programador está ligado, se está na porta escolhida %3 e tem a "
    "sua alimentação, e se %4 e %5 estão certos para este programador (altere-os %6)",
    "De chip op de %1 op poort %2 antwoordt niet: hij geeft nooit de echo van de instructie Programming Enable "
    "terug. Controleer of de chip goed om in de voet zit, of de programmer is aangesloten, of hij op de poort zit "
    "die %3 is gekozen en zijn voeding heeft, en of %4 en %5 goed staan voor deze programmer (wijzig ze %6)",
    "Il chip sul %1 sulla porta %2 non risponde: non restituisce mai l'eco dell'istruzione Programming Enable. "
    "Controllate che il chip sia nello zoccolo nel verso giusto, che il programmatore sia collegato, che sia sulla "
    "porta scelta %3 e abbia la sua alimentazione, e che %4 e %5 siano giusti per questo programmatore "
    "(cambiateli %6)",
    "Микросхема в %1 на порту %2 не отвечает: она ни разу не вернула эхо команды Programming Enable. Проверьте, "
    "что микросхема стоит в панельке правильной стороной, что программатор подключён, что он на порту, выбранном "
    "%3, и у него есть питание, и что %4 и %5 верны для этого программатора (измените их %6)",
};

// The AVR on the programmer echoes the Programming Enable instruction with
// every bit the other way round: what the programmer reads is inverted.  %1
// the programmer, %2 the port, %3 the setting Invert Data In (the dialog's
// caption, or in a run the setting with its value), %4 where it is changed.
inline constexpr Phrase kChipEchoInverted{
    "The chip on the %1 on port %2 answers inverted: it echoes the Programming Enable instruction's 53h as ACh, "
    "each bit the other way round. %3 is set the wrong way for this programmer: change it %4",
    "El chip del %1 del puerto %2 responde invertido: devuelve el 53h de la instrucción Programming Enable como "
    "ACh, cada bit al revés. %3 está ajustado al revés para este programador: cámbielo %4",
    "La puce du %1 sur le port %2 répond inversée : elle renvoie le 53h de l'instruction Programming Enable sous "
    "la forme ACh, chaque bit à l'envers. %3 est mal réglé pour ce programmateur : changez-le %4",
    "O chip do %1 na porta %2 responde invertido: devolve o 53h da instrução Programming Enable como ACh, cada bit "
    "ao contrário. %3 está ajustado ao contrário para este programador: altere-o %4",
    "De chip op de %1 op poort %2 antwoordt omgekeerd: hij geeft de 53h van de instructie Programming Enable terug "
    "als ACh, elke bit andersom. %3 staat verkeerd ingesteld voor deze programmer: wijzig het %4",
    "Il chip sul %1 sulla porta %2 risponde invertito: restituisce il 53h dell'istruzione Programming Enable come "
    "ACh, ogni bit al contrario. %3 è impostato al contrario per questo programmatore: cambiatelo %4",
    "Микросхема в %1 на порту %2 отвечает инвертированно: байт 53h команды Programming Enable возвращается как "
    "ACh, каждый бит наоборот. %3 установлен неверно для этого программатора: измените его %4",
};

// An I2C bus whose data line reads low while the programmer releases it,
// also after the clock pulses and the stop condition that free any chip
// holding it: no chip holds it, so every acknowledge and every 0 bit would
// come from the line.  %1 the programmer, %2 the port, %3 where the port
// is chosen (kInMenu or a run's settings), %4 and %5 the settings Invert
// Data In and Invert Data Out (the dialog's captions, or in a run the
// settings with their values), %6 where they are changed.
inline constexpr Phrase kI2CDataLineHeldLow{
    "The data line of the %1 on port %2 stays low: it reads low while released, also after the clock pulses and "
    "the stop that make any I2C chip let it go, so no chip holds it and nothing read there would be the chip's. "
    "Check that the programmer is plugged in, that it is on the port chosen %3 and has its supply, that nothing "
    "ties the data line to ground, and that %4 and %5 are right for this programmer (change them %6)",
    "La línea de datos del %1 del puerto %2 se queda baja: se lee baja estando liberada, también tras los pulsos de "
    "reloj y la parada que hacen que cualquier chip I2C la suelte, así que ningún chip la retiene y nada de lo que "
    "se leyera allí sería del chip. Compruebe que el programador está conectado, que está en el puerto elegido %3 y "
    "tiene su alimentación, que nada une la línea de datos a masa, y que %4 y %5 son los correctos para este "
    "programador (cámbielos %6)",
    "La ligne de données du %1 sur le port %2 reste basse : elle se lit basse une fois relâchée, même après les "
    "impulsions d'horloge et l'arrêt qui font lâcher la ligne à toute puce I2C ; aucune puce ne la tient donc, et "
    "rien de ce qui y serait lu ne viendrait de la puce. Vérifiez que le programmateur est branché, qu'il est sur "
    "le port choisi %3 et qu'il est alimenté, que rien ne relie la ligne de données à la masse, et que %4 et %5 "
    "conviennent à ce programmateur (changez-les %6)",
    "A linha de dados do %1 na porta %2 fica em nível baixo: lê-se baixa quando libertada, também depois dos "
    "impulsos de relógio e da paragem que fazem qualquer chip I2C largá-la, pelo que nenhum chip a segura e nada do "
    "que aí se lesse seria do chip. Verifique se o programador está ligado, se está na porta escolhida %3 e tem a "
    "sua alimentação, se nada liga a linha de dados à massa, e se %4 e %5 estão certos para este programador "
    "(altere-os %6)",
    "De datalijn van de %1 op poort %2 blijft laag: hij leest laag terwijl hij is vrijgegeven, ook na de klokpulsen "
    "en de stopconditie waarmee elke I2C-chip hem loslaat, dus geen chip houdt hem vast en niets wat daar gelezen "
    "wordt zou van de chip komen. Controleer of de programmer is aangesloten, of hij op de poort zit die %3 is "
    "gekozen en zijn voeding heeft, of niets de datalijn aan massa legt, en of %4 en %5 goed staan voor deze "
    "programmer (wijzig ze %6)",
    "La linea dati del %1 sulla porta %2 resta bassa: si legge bassa quando è rilasciata, anche dopo gli impulsi di "
    "clock e lo stop che fanno rilasciare la linea a qualsiasi chip I2C, quindi nessun chip la tiene e nulla di ciò "
    "che vi si leggesse sarebbe del chip. Controllate che il programmatore sia collegato, che sia sulla porta scelta "
    "%3 e abbia la sua alimentazione, che niente colleghi la linea dati a massa, e che %4 e %5 siano giusti per "
    "questo programmatore (cambiateli %6)",
    "У %1 на порту %2 линия данных остаётся в низком уровне: она читается низкой, когда отпущена, даже после "
    "тактовых импульсов и условия «стоп», после которых любая микросхема I2C её отпускает, значит, её не держит "
    "никакая микросхема, и ничто прочитанное с неё не было бы данными микросхемы. Проверьте, что программатор "
    "подключён, что он на порту, выбранном %3, и у него есть питание, что линия данных ничем не замкнута на землю, "
    "и что %4 и %5 верны для этого программатора (измените их %6)",
};

}  // namespace brennik
