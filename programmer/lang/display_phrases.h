#pragma once

// What the window program says on standard error when it has no display to
// show its window on, or to start the platform a run without the window was
// given.

#include "programmer/lang/phrase.h"

namespace brennik {

inline constexpr Phrase kNoDisplay{
    "brennik: no display found, so the window cannot be shown; brennik -i runs without a display "
    "(DISPLAY or WAYLAND_DISPLAY names the display to use)",
    "brennik: no se encontró ninguna pantalla, así que la ventana no puede mostrarse; brennik -i funciona sin "
    "pantalla (DISPLAY o WAYLAND_DISPLAY indican la pantalla que se usa)",
    "brennik : aucun affichage trouvé, la fenêtre ne peut donc pas s'afficher ; brennik -i fonctionne sans "
    "affichage (DISPLAY ou WAYLAND_DISPLAY désigne l'affichage à utiliser)",
    "brennik: nenhuma tela encontrada, por isso a janela não pode ser mostrada; brennik -i funciona sem tela "
    "(DISPLAY ou WAYLAND_DISPLAY indica a tela a usar)",
    "brennik: geen beeldscherm gevonden, dus het venster kan niet worden getoond; brennik -i werkt zonder "
    "beeldscherm (DISPLAY of WAYLAND_DISPLAY geeft het te gebruiken beeldscherm aan)",
    "brennik: nessuno schermo trovato, quindi la finestra non può essere mostrata; brennik -i funziona senza "
    "schermo (DISPLAY o WAYLAND_DISPLAY indica lo schermo da usare)",
    "brennik: дисплей не найден, поэтому окно не может быть показано; brennik -i работает без дисплея "
    "(DISPLAY или WAYLAND_DISPLAY задаёт используемый дисплей)"};

// %1: the display named (":0", "wayland-0").
inline constexpr Phrase kDisplayUnreachable{
    "brennik: the display %1 cannot be opened, so the window cannot be shown; brennik -i runs without a display",
    "brennik: no se puede abrir la pantalla %1, así que la ventana no puede mostrarse; brennik -i funciona sin "
    "pantalla",
    "brennik : impossible d'ouvrir l'affichage %1, la fenêtre ne peut donc pas s'afficher ; brennik -i fonctionne "
    "sans affichage",
    "brennik: não é possível abrir a tela %1, por isso a janela não pode ser mostrada; brennik -i funciona sem tela",
    "brennik: het beeldscherm %1 kan niet worden geopend, dus het venster kan niet worden getoond; brennik -i werkt "
    "zonder beeldscherm",
    "brennik: impossibile aprire lo schermo %1, quindi la finestra non può essere mostrata; brennik -i funziona "
    "senza schermo",
    "brennik: не удаётся открыть дисплей %1, поэтому окно не может быть показано; brennik -i работает без дисплея"};

// A run without the window (-i) needs no display, but a platform named in
// QT_QPA_PLATFORM is used as named.  %1: its value ("xcb").
inline constexpr Phrase kNoDisplayForPlatform{
    "brennik: QT_QPA_PLATFORM=%1 needs a display and none can be opened (DISPLAY, WAYLAND_DISPLAY); brennik -i "
    "needs none when QT_QPA_PLATFORM is not set",
    "brennik: QT_QPA_PLATFORM=%1 necesita una pantalla y no se puede abrir ninguna (DISPLAY, WAYLAND_DISPLAY); "
    "brennik -i no necesita ninguna si QT_QPA_PLATFORM no está definida",
    "brennik : QT_QPA_PLATFORM=%1 demande un affichage et aucun ne peut être ouvert (DISPLAY, WAYLAND_DISPLAY) ; "
    "brennik -i n'en demande aucun si QT_QPA_PLATFORM n'est pas définie",
    "brennik: QT_QPA_PLATFORM=%1 precisa de uma tela e nenhuma pode ser aberta (DISPLAY, WAYLAND_DISPLAY); "
    "brennik -i não precisa de nenhuma se QT_QPA_PLATFORM não estiver definida",
    "brennik: QT_QPA_PLATFORM=%1 heeft een beeldscherm nodig en er kan er geen worden geopend (DISPLAY, "
    "WAYLAND_DISPLAY); brennik -i heeft er geen nodig als QT_QPA_PLATFORM niet is ingesteld",
    "brennik: QT_QPA_PLATFORM=%1 richiede uno schermo e non se ne può aprire nessuno (DISPLAY, WAYLAND_DISPLAY); "
    "brennik -i non ne richiede se QT_QPA_PLATFORM non è impostata",
    "brennik: QT_QPA_PLATFORM=%1 требует дисплей, но ни один не удаётся открыть (DISPLAY, WAYLAND_DISPLAY); "
    "brennik -i не требует дисплея, если QT_QPA_PLATFORM не задана"};

// brennik cannot find or start the window program it hands a run to (an
// incomplete installation).  %1 the program, %2 the system's reason.
inline constexpr Phrase kNoWindowProgram{
    "cannot find the window program brennik-window",
    "no se encuentra el programa de la ventana brennik-window",
    "le programme de la fenêtre brennik-window est introuvable",
    "não é possível encontrar o programa da janela brennik-window",
    "het vensterprogramma brennik-window is niet te vinden",
    "impossibile trovare il programma della finestra brennik-window",
    "не найдена программа окна brennik-window"};
inline constexpr Phrase kWindowProgramNotStarted{
    "cannot start %1: %2",
    "no se puede iniciar %1: %2",
    "impossible de démarrer %1 : %2",
    "não é possível iniciar %1: %2",
    "%1 kan niet worden gestart: %2",
    "impossibile avviare %1: %2",
    "не удаётся запустить %1: %2"};

// The window library ended a run without the window (the platform it was
// given cannot start, say).  %1 the library's own first line.
inline constexpr Phrase kWindowLibraryStopped{
    "the window library cannot go on: %1",
    "la biblioteca de ventanas no puede continuar: %1",
    "la bibliothèque de fenêtres ne peut pas continuer : %1",
    "a biblioteca de janelas não pode continuar: %1",
    "de vensterbibliotheek kan niet verder: %1",
    "la libreria delle finestre non può continuare: %1",
    "библиотека окон не может продолжать работу: %1"};

}  // namespace brennik
