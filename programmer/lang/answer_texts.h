#pragma once

// What brennik says when the programmer on a port does not answer: the
// port opened, but nothing on it follows the lines the program drives.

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

}  // namespace brennik
