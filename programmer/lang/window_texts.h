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

// The same question before the other ways of losing such buffers: a
// restart of the program, a device selection (which empties all five),
// opening a file into the active buffer or a data file into its data.  %1
// the buffers' numbers.
inline constexpr Phrase kUnsavedBeforeRestart{
    "Buffers with unsaved changes: %1.\n\nSave them before Brennik restarts?",
    "Búferes con cambios sin guardar: %1.\n\n¿Guardarlos antes de que Brennik se reinicie?",
    "Tampons dont les modifications ne sont pas enregistrées : %1.\n\nLes enregistrer avant que Brennik redémarre ?",
    "Buffers com alterações não salvas: %1.\n\nSalvá-los antes de o Brennik reiniciar?",
    "Buffers met niet-opgeslagen wijzigingen: %1.\n\nOpslaan voordat Brennik opnieuw start?",
    "Buffer con modifiche non salvate: %1.\n\nSalvarli prima che Brennik si riavvii?",
    "Буферы с несохранёнными изменениями: %1.\n\nСохранить их перед перезапуском Brennik?",
};
inline constexpr Phrase kUnsavedBeforeDevice{
    "Buffers with unsaved changes: %1.\n\nSelecting a device empties all five buffers. Save them first?",
    "Búferes con cambios sin guardar: %1.\n\nAl seleccionar un dispositivo se vacían los cinco búferes. "
    "¿Guardarlos antes?",
    "Tampons dont les modifications ne sont pas enregistrées : %1.\n\nLe choix d'un composant vide les cinq "
    "tampons. Les enregistrer d'abord ?",
    "Buffers com alterações não salvas: %1.\n\nSelecionar um dispositivo esvazia os cinco buffers. Salvá-los "
    "antes?",
    "Buffers met niet-opgeslagen wijzigingen: %1.\n\nEen component kiezen maakt alle vijf buffers leeg. Eerst "
    "opslaan?",
    "Buffer con modifiche non salvate: %1.\n\nLa scelta di un dispositivo svuota tutti e cinque i buffer. "
    "Salvarli prima?",
    "Буферы с несохранёнными изменениями: %1.\n\nВыбор устройства очищает все пять буферов. Сохранить их?",
};
inline constexpr Phrase kUnsavedBeforeOpen{
    "Buffer %1 has unsaved changes.\n\nThe file will replace them. Save the buffer first?",
    "El búfer %1 tiene cambios sin guardar.\n\nEl archivo los reemplazará. ¿Guardar el búfer antes?",
    "Le tampon %1 a des modifications non enregistrées.\n\nLe fichier va les remplacer. Enregistrer le tampon "
    "d'abord ?",
    "O buffer %1 tem alterações não salvas.\n\nO arquivo vai substituí-las. Salvar o buffer antes?",
    "Buffer %1 heeft niet-opgeslagen wijzigingen.\n\nHet bestand vervangt ze. De buffer eerst opslaan?",
    "Il buffer %1 ha modifiche non salvate.\n\nIl file le sostituirà. Salvare prima il buffer?",
    "В буфере %1 есть несохранённые изменения.\n\nФайл заменит их. Сначала сохранить буфер?",
};
inline constexpr Phrase kUnsavedBeforeOpenData{
    "Buffer %1 has unsaved changes in its data.\n\nThe data file will replace them. Save the buffer first?",
    "El búfer %1 tiene cambios sin guardar en sus datos.\n\nEl archivo de datos los reemplazará. ¿Guardar el "
    "búfer antes?",
    "Le tampon %1 a des modifications non enregistrées dans ses données.\n\nLe fichier de données va les "
    "remplacer. Enregistrer le tampon d'abord ?",
    "O buffer %1 tem alterações não salvas nos seus dados.\n\nO arquivo de dados vai substituí-las. Salvar o "
    "buffer antes?",
    "Buffer %1 heeft niet-opgeslagen wijzigingen in zijn data.\n\nHet databestand vervangt ze. De buffer eerst "
    "opslaan?",
    "Il buffer %1 ha modifiche non salvate nei dati.\n\nIl file dati le sostituirà. Salvare prima il buffer?",
    "В данных буфера %1 есть несохранённые изменения.\n\nФайл данных заменит их. Сначала сохранить буфер?",
};

// Its buttons beside "Cancel" (text 195): save each such buffer, or close
// without saving.
inline constexpr Phrase kSaveButton{
    "&Save", "&Guardar", "&Enregistrer", "&Salvar", "Op&slaan", "&Salva", "&Сохранить",
};
inline constexpr Phrase kDiscardButton{
    "&Discard", "&Descartar", "&Ne pas enregistrer", "&Descartar", "&Niet opslaan", "&Non salvare", "&Не сохранять",
};

// The buttons of every question box, beside "OK" (text 153) and "Cancel"
// (text 195).
inline constexpr Phrase kYesButton{
    "&Yes", "&Sí", "&Oui", "&Sim", "&Ja", "&Sì", "&Да",
};
inline constexpr Phrase kNoButton{
    "&No", "&No", "&Non", "&Não", "&Nee", "&No", "&Нет",
};

// The hint of the options' "Enable NT/2000 Driver" box: what it does on
// this system.  %1 the caption of the interface "Windows API".
inline constexpr Phrase kDriverOptionHint{
    "On this system: at start, asks the kernel for direct access to the standard port registers, which only root "
    "or a program with CAP_SYS_RAWIO gets; a parallel port then also works without the ppdev module. Serial ports "
    "through \"%1\" and parallel ports through ppdev do not need it.",
    "En este sistema: al iniciar, pide al núcleo acceso directo a los registros de los puertos estándar, que solo "
    "obtiene root o un programa con CAP_SYS_RAWIO; así un puerto paralelo funciona también sin el módulo ppdev. "
    "Los puertos serie con \"%1\" y los paralelos con ppdev no lo necesitan.",
    "Sur ce système : au démarrage, demande au noyau l'accès direct aux registres des ports standard, que seul "
    "root ou un programme ayant CAP_SYS_RAWIO obtient ; un port parallèle fonctionne alors aussi sans le module "
    "ppdev. Les ports série via « %1 » et les ports parallèles via ppdev n'en ont pas besoin.",
    "Neste sistema: ao iniciar, pede ao kernel acesso direto aos registradores das portas padrão, que só o root "
    "ou um programa com CAP_SYS_RAWIO obtém; assim uma porta paralela funciona também sem o módulo ppdev. As "
    "portas seriais com \"%1\" e as paralelas com ppdev não precisam disso.",
    "Op dit systeem: vraagt bij het starten de kernel om directe toegang tot de registers van de standaardpoorten, "
    "die alleen root of een programma met CAP_SYS_RAWIO krijgt; een parallelle poort werkt dan ook zonder de "
    "module ppdev. Seriële poorten via \"%1\" en parallelle poorten via ppdev hebben het niet nodig.",
    "Su questo sistema: all'avvio chiede al kernel l'accesso diretto ai registri delle porte standard, che ottiene "
    "solo root o un programma con CAP_SYS_RAWIO; una porta parallela funziona allora anche senza il modulo ppdev. "
    "Le porte seriali con \"%1\" e le parallele con ppdev non ne hanno bisogno.",
    "В этой системе: при запуске запрашивает у ядра прямой доступ к регистрам стандартных портов, который "
    "получает только root или программа с правом CAP_SYS_RAWIO; тогда параллельный порт работает и без модуля "
    "ppdev. Последовательным портам с интерфейсом «%1» и параллельным портам через ppdev это не нужно.",
};

// OK in the value dialog with an empty field (the value, From or To): the
// dialog stays open on that field.
inline constexpr Phrase kEmptyValueField{
    "The field is empty: nothing is written. Type a value, or press Cancel.",
    "El campo está vacío: no se escribe nada. Escriba un valor o pulse Cancelar.",
    "Le champ est vide : rien n'est écrit. Tapez une valeur ou appuyez sur Annuler.",
    "O campo está vazio: nada é gravado. Digite um valor ou pressione Cancelar.",
    "Het veld is leeg: er wordt niets geschreven. Typ een waarde of kies Annuleren.",
    "Il campo è vuoto: non viene scritto nulla. Digitare un valore o premere Annulla.",
    "Поле пустое: ничего не записывается. Введите значение или нажмите «Отмена».",
};

// A value field of the value dialog whose number is beyond 32 bits: %1 the
// text, %2 the largest value in the field's notation (4294967295, FFFFFFFF).
inline constexpr Phrase kValueBeyond32Bits{
    "'%1' is more than %2, the largest value: nothing is written. Type a smaller value, or press Cancel.",
    "'%1' es mayor que %2, el valor máximo: no se escribe nada. Escriba un valor menor o pulse Cancelar.",
    "'%1' dépasse %2, la valeur maximale : rien n'est écrit. Tapez une valeur plus petite ou appuyez sur Annuler.",
    "'%1' é maior que %2, o valor máximo: nada é gravado. Digite um valor menor ou pressione Cancelar.",
    "'%1' is groter dan %2, de grootste waarde: er wordt niets geschreven. Typ een kleinere waarde of kies Annuleren.",
    "'%1' supera %2, il valore massimo: non viene scritto nulla. Digitare un valore minore o premere Annulla.",
    "'%1' больше %2, наибольшего значения: ничего не записывается. Введите меньшее значение или нажмите «Отмена».",
};

// The value dialog's character field holding more than one character: %1
// its text.
inline constexpr Phrase kMoreThanOneCharacter{
    "'%1' is more than one character: the field takes one. Delete the others, or press Cancel.",
    "'%1' tiene más de un carácter: el campo admite uno. Borre los demás o pulse Cancelar.",
    "'%1' compte plus d'un caractère : le champ n'en prend qu'un. Effacez les autres ou appuyez sur Annuler.",
    "'%1' tem mais de um caractere: o campo aceita um. Apague os outros ou pressione Cancelar.",
    "'%1' is meer dan één teken: het veld neemt er één. Wis de andere of kies Annuleren.",
    "'%1' contiene più di un carattere: il campo ne accetta uno. Cancellare gli altri o premere Annulla.",
    "'%1' — больше одного символа: поле принимает один. Удалите лишние или нажмите «Отмена».",
};

// The value dialog's character field holding a character that the code page
// of the language's windows has no byte for: %1 the character.
inline constexpr Phrase kNoByteForCharacter{
    "'%1' has no byte in the character set of this language: nothing is written. Type another character, or press Cancel.",
    "'%1' no tiene byte en el juego de caracteres de este idioma: no se escribe nada. Escriba otro carácter o pulse Cancelar.",
    "'%1' n'a pas d'octet dans le jeu de caractères de cette langue : rien n'est écrit. Tapez un autre caractère ou appuyez sur Annuler.",
    "'%1' não tem byte no conjunto de caracteres deste idioma: nada é gravado. Digite outro caractere ou pressione Cancelar.",
    "'%1' heeft geen byte in de tekenset van deze taal: er wordt niets geschreven. Typ een ander teken of kies Annuleren.",
    "'%1' non ha un byte nel set di caratteri di questa lingua: non viene scritto nulla. Digitare un altro carattere o premere Annulla.",
    "Для '%1' нет байта в кодировке этого языка: ничего не записывается. Введите другой символ или нажмите «Отмена».",
};

// A decimal field whose text is no 32-bit integer.  %1 the text.
inline constexpr Phrase kNotAValidInteger{
    "'%1' is not a valid integer value",
    "'%1' no es un valor entero válido",
    "'%1' n'est pas une valeur entière valide",
    "'%1' não é um valor inteiro válido",
    "'%1' is geen geldige gehele waarde",
    "'%1' non è un valore intero valido",
    "'%1' — недопустимое целое значение",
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
