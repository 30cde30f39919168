// Every change of a sound pack made from the sound page: on the built-in pack it goes to a new copy, and a
// refused write becomes an error toast instead of an exception.
import { pushToast } from '../../foundation/feedback/toasts';
import {
  createSoundPack,
  DEFAULT_PACK,
  isDefaultPack,
  selectedSoundPack,
  SoundpackQuotaError,
} from '../../voice/sounds/soundPacks';

/** Runs a pack operation; a full storage and any other failure each show their own error toast. */
export function guardPackChange(change: () => void) {
  try {
    change();
  } catch (error) {
    const key =
      error instanceof SoundpackQuotaError ? 'settings.voice.soundQuota' : 'settings.voice.soundSaveFailed';
    pushToast({ kind: 'error', key });
  }
}

/**
 * Applies `change` to the selected pack. While the built-in pack is selected, a copy of it is created and
 * selected first (the store names a pack given no name "My pack", whatever the interface language), so the
 * copy stays even when the change itself cannot be stored.
 */
export function changeSelectedPack(change: (packId: string) => void) {
  guardPackChange(() => {
    const packId = isDefaultPack(selectedSoundPack())
      ? createSoundPack('', DEFAULT_PACK)
      : selectedSoundPack();
    change(packId);
  });
}

/** The contents of a chosen file as a data URL; rejects when the file cannot be read. */
export function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('no data URL'));
    reader.onerror = () => reject(reader.error ?? new Error('unreadable file'));
    reader.readAsDataURL(file);
  });
}
