// The texts of the host's file dialogs in the page's language: Qt has no translation of them on the machine, so the
// page names the title, the filter and the labels Qt lets a caller set.
import type { useI18n } from '../i18n/I18nProvider';

export type FileDialogKind = 'video' | 'audio';

export interface FileDialogTexts {
  title: string;
  filter: string;
  accept: string;
  reject: string;
  fileName: string;
  fileType: string;
  lookIn: string;
}

export function fileDialogTexts(t: ReturnType<typeof useI18n>['t'], kind: FileDialogKind): FileDialogTexts {
  return {
    title: kind === 'video' ? t('clips.dialog.videoTitle') : t('clips.dialog.audioTitle'),
    filter: kind === 'video' ? t('clips.dialog.videoFilter') : t('clips.dialog.audioFilter'),
    accept: t('clips.dialog.open'),
    reject: t('common.cancel'),
    fileName: t('clips.dialog.fileName'),
    fileType: t('clips.dialog.fileType'),
    lookIn: t('clips.dialog.lookIn'),
  };
}
