// Files the member saves or opens, as text or bytes. In the desktop shell the shell's own save and open dialogs
// choose the path and its file plug-in reads or writes that one file; in a browser a download saves and a hidden
// file input opens. A cancelled dialog or picker answers `false` or null, never an error.
import { isDesktopHost } from '../platform/desktopHost';
import { open as openDialog, save as saveDialog } from '../shell/dialog';
import { readFile, readTextFile, writeFile, writeTextFile } from '../shell/fs';

export interface FileKind {
  /** The filter's name in the shell's dialogs, "JSON" for instance. */
  filterName: string;
  /** Extensions without the dot. */
  extensions: string[];
  /** The browser download's type, and with the extensions what the browser's picker accepts. */
  mimeType: string;
}

export const jsonFileKind: FileKind = {
  filterName: 'JSON',
  extensions: ['json'],
  mimeType: 'application/json',
};

/** What a browser download can hold as it is: text, or bytes over a plain (not shared) buffer. */
export type FileContent = string | Uint8Array<ArrayBuffer>;

/** A browser gets the focus back before the picked file arrives: this long a wait tells a pick from a cancel. */
export const pickerCancelMs = 300;

function download(name: string, content: FileContent, mimeType: string) {
  const url = URL.createObjectURL(new Blob([content], { type: mimeType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy of the bytes once the click has run.
  setTimeout(() => URL.revokeObjectURL(url));
}

/** Saves the content under a name the member may change; false when the member cancelled. */
export async function saveFile(name: string, content: FileContent, kind: FileKind): Promise<boolean> {
  if (!isDesktopHost()) {
    download(name, content, kind.mimeType);
    return true;
  }
  const path = await saveDialog({
    defaultPath: name,
    filters: [{ name: kind.filterName, extensions: kind.extensions }],
  });
  if (!path) return false;
  if (typeof content === 'string') await writeTextFile(path, content);
  else await writeFile(path, content);
  return true;
}

// The browser's picker tells nothing when closed without a file; the window getting the focus back with no
// file within the wait is taken as that close.
function pickBrowserFile(kind: FileKind): Promise<File | null> {
  return new Promise((resolve) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = [kind.mimeType, ...kind.extensions.map((extension) => `.${extension}`)].join(',');
    input.style.display = 'none';
    let cancelTimer: ReturnType<typeof setTimeout> | undefined;
    const finish = (file: File | null) => {
      clearTimeout(cancelTimer);
      window.removeEventListener('focus', onFocus);
      input.remove();
      resolve(file);
    };
    const onFocus = () => {
      clearTimeout(cancelTimer);
      cancelTimer = setTimeout(() => finish(null), pickerCancelMs);
    };
    input.addEventListener('change', () => finish(input.files?.[0] ?? null));
    window.addEventListener('focus', onFocus);
    document.body.append(input);
    input.click();
  });
}

export async function openFile(kind: FileKind, as: 'text'): Promise<string | null>;
export async function openFile(kind: FileKind, as: 'bytes'): Promise<Uint8Array | null>;
/** The content of one file the member picks; null when the member cancelled. */
export async function openFile(kind: FileKind, as: 'text' | 'bytes'): Promise<string | Uint8Array | null> {
  if (!isDesktopHost()) {
    const file = await pickBrowserFile(kind);
    if (!file) return null;
    return as === 'text' ? file.text() : new Uint8Array(await file.arrayBuffer());
  }
  const path = await openDialog({ filters: [{ name: kind.filterName, extensions: kind.extensions }] });
  if (!path) return null;
  return as === 'text' ? readTextFile(path) : readFile(path);
}
