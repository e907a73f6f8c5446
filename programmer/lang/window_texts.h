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

}  // namespace brennik
