#pragma once

// Texts of runs without the window: the order their switches must keep, and
// what a load leaves out.

#include "programmer/lang/phrase.h"

namespace brennik {

// A usage error: a switch that would empty what an earlier one put into the
// buffer (a device selection after a load or a configuration word, a load
// after a configuration word).  %1 the later parameter, %2 the earlier one.
inline constexpr Phrase kEmptiedByALaterSwitch{
    "%1 after %2 would empty what %2 put in the buffer; in a run without the window give -t first, then -l, then -f",
    "%1 después de %2 vaciaría lo que %2 puso en el búfer; en una ejecución sin ventana indique primero -t, luego -l y luego -f",
    "%1 après %2 viderait ce que %2 a mis dans le tampon ; dans une exécution sans fenêtre, donnez d'abord -t, puis -l, puis -f",
    "%1 depois de %2 esvaziaria o que %2 pôs no buffer; numa execução sem janela indique primeiro -t, depois -l e depois -f",
    "%1 na %2 zou wissen wat %2 in de buffer zette; geef in een run zonder venster eerst -t, dan -l, dan -f",
    "%1 dopo %2 svuoterebbe ciò che %2 ha messo nel buffer; in un'esecuzione senza finestra indicare prima -t, poi -l, poi -f",
    "%1 после %2 очистил бы то, что %2 поместил в буфер; при запуске без окна укажите сначала -t, затем -l, затем -f",
};

// A load that kept what fits the device.  %1 the file, %2 the number of
// bytes left out, %3 the device's name.
inline constexpr Phrase kBytesOutsideTheDevice{
    "%1: %2 bytes lie outside the %3 and were not loaded",
    "%1: %2 bytes quedan fuera del %3 y no se cargaron",
    "%1 : %2 octets se trouvent en dehors du %3 et n'ont pas été chargés",
    "%1: %2 bytes ficam fora do %3 e não foram carregados",
    "%1: %2 bytes liggen buiten de %3 en zijn niet geladen",
    "%1: %2 byte si trovano al di fuori del %3 e non sono stati caricati",
    "%1: %2 байт лежат за пределами %3 и не загружены",
};

}  // namespace brennik
