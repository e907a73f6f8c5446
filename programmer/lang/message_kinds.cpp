#include "programmer/lang/message_kinds.h"

#include <array>

namespace brennik {

std::string_view MessageKindWord(int kind, int language)
{
    using Words = std::array<std::string_view, 4>;
    static constexpr std::array<Words, 7> kWords = {{
        {"information", "question", "warning", "error"},                       // English
        {"información", "pregunta", "advertencia", "error"},                   // Spanish
        {"information", "question", "avertissement", "erreur"},                // French
        {"informação", "pergunta", "aviso", "erro"},                           // Portuguese
        {"informatie", "vraag", "waarschuwing", "fout"},                       // Dutch
        {"informazione", "domanda", "avviso", "errore"},                       // Italian
        {"информация", "вопрос", "предупреждение", "ошибка"},                  // Russian
    }};
    const Words& words = kWords[language >= 0 && language < 7 ? size_t(language) : 0];
    return words[kind >= 0 && kind < 4 ? size_t(kind) : 3];
}

}  // namespace brennik
