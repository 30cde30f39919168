// The editor's top row: back to the library, the clip's name with the save state, undo, redo and export.
import { Button, IconButton, PathIcon, SecondaryButton } from '../foundation/uiKit';
import { useI18n } from '../i18n/I18nProvider';
import { backPath } from './ClipPlayer';
import type { TextKey } from '../i18n/keys';
import type { SaveState } from './editAutosave';

const saveStateText = {
  saved: 'clips.autosaved',
  saving: 'clips.saving',
  failed: 'clips.saveFailed',
} as const satisfies Record<SaveState, TextKey>;

const undoPath = 'M9 14L4 9l5-5M4 9h10a6 6 0 010 12h-3';
const redoPath = 'M15 14l5-5-5-5M20 9H10a6 6 0 000 12h3';

export interface EditorToolbarProps {
  name: string;
  saveState: SaveState;
  canUndo: boolean;
  canRedo: boolean;
  exporting: boolean;
  onBack: () => void;
  onUndo: () => void;
  onRedo: () => void;
  onExport: () => void;
}

export function EditorToolbar(props: EditorToolbarProps) {
  const { t } = useI18n();
  return (
    <header class="flex shrink-0 items-center gap-2 border-b border-fg/10 px-4 py-3">
      <SecondaryButton disabled={props.exporting} onClick={props.onBack}>
        <PathIcon d={backPath} />
        {t('clips.back')}
      </SecondaryButton>
      <h2 class="min-w-0 truncate text-base font-semibold">{props.name}</h2>
      <span data-role="save-state" class="shrink-0 text-sm text-fg-muted">
        {'· ' + t(saveStateText[props.saveState])}
      </span>
      <div class="ml-auto flex items-center gap-1">
        <IconButton title={t('clips.undo')} disabled={!props.canUndo} onClick={props.onUndo}>
          <PathIcon d={undoPath} class="size-4" />
        </IconButton>
        <IconButton title={t('clips.redo')} disabled={!props.canRedo} onClick={props.onRedo}>
          <PathIcon d={redoPath} class="size-4" />
        </IconButton>
        <Button onClick={props.onExport}>{t('clips.export')}</Button>
      </div>
    </header>
  );
}
