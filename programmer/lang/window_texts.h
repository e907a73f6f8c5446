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

// The question before the window closes with buffers whose changes are
// not saved.  %1 the buffers' numbers ("1, 3").
inline constexpr Phrase kUnsavedBuffers{
    "Buffers with unsaved changes: %1.\n\nSave them before closing?",
    "Búferes con cambios sin guardar: %1.\n\n¿Guardarlos antes de cerrar?",
    "Tampons dont les modifications ne sont pas enregistrées : %1.\n\nLes enregistrer avant de fermer ?",
    "Buffers com alterações não salvas: %1.\n\nSalvá-los antes de fechar?",
    "Buffers met niet-opgeslagen wijzigingen: %1.\n\nOpslaan voordat het programma sluit?",
    "Buffer con modifiche non salvate: %1.\n\nSalvarli prima di chiudere?",
    "Буферы с несохранёнными изменениями: %1.\n\nСохранить их перед закрытием?",
};

// Its buttons beside "Cancel" (text 195): save each such buffer, or close
// without saving.
inline constexpr Phrase kSaveButton{
    "&Save", "&Guardar", "&Enregistrer", "&Salvar", "Op&slaan", "&Salva", "&Сохранить",
};
inline constexpr Phrase kDiscardButton{
    "&Discard", "&Descartar", "&Ne pas enregistrer", "&Descartar", "&Niet opslaan", "&Non salvare", "&Не сохранять",
};

}  // namespace brennik
