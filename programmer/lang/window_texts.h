#pragma once

// Texts of the programmer's windows beside the numbered language tables.

#include "programmer/lang/phrase.h"

namespace brennik {

// The About box's two links, which open the user guide installed with the
// program.
inline constexpr Phrase kGuideLinkText{
    "The Brennik user guide",
    "La guía del usuario de Brennik",
    "Le guide de l'utilisateur de Brennik",
    "O guia do usuário do Brennik",
    "De gebruikershandleiding van Brennik",
    "La guida utente di Brennik",
    "Руководство пользователя Brennik",
};

// Help (F1) or an About link when no web browser opened the user guide:
// %1 is the guide's file.
inline constexpr Phrase kGuideNotOpened{
    "No web browser opened the user guide. Open this file in a web browser:\n%1",
    "Ningún navegador web abrió la guía del usuario. Abra este archivo en un navegador web:\n%1",
    "Aucun navigateur web n'a ouvert le guide de l'utilisateur. Ouvrez ce fichier dans un navigateur web :\n%1",
    "Nenhum navegador da web abriu o guia do usuário. Abra este arquivo em um navegador da web:\n%1",
    "Geen webbrowser heeft de gebruikershandleiding geopend. Open dit bestand in een webbrowser:\n%1",
    "Nessun browser web ha aperto la guida utente. Apri questo file in un browser web:\n%1",
    "Ни один веб-браузер не открыл руководство пользователя. Откройте этот файл в веб-браузере:\n%1",
};

}  // namespace brennik
