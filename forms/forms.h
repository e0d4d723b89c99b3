// Forms: our toolkit layer: colours, messages, the text model and the rich-text box.
#pragma once

#include "forms/color.h"
#include "forms/event.h"
#include "forms/gap_buffer.h"
#include "forms/line_index.h"
#include "forms/message.h"
#include "forms/palette.h"
#include "forms/rich_text_box.h"
#include "forms/text_change.h"
#include "forms/text_model.h"
#include "forms/text_navigation.h"
#include "forms/text_view.h"
#include "forms/undo_history.h"
