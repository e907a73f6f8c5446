#pragma once

// What the window program says on standard error when it has no display to
// show its window on.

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

}  // namespace brennik
