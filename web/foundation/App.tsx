import { I18nProvider } from '../i18n/I18nProvider';
import { ThemeProvider } from '../preferences/ThemeProvider';

export function App() {
  return (
    <I18nProvider>
      <ThemeProvider>
        <main class="flex min-h-screen items-center justify-center bg-slate-900 text-slate-100">
          <h1 class="text-3xl font-semibold">Corvane</h1>
        </main>
      </ThemeProvider>
    </I18nProvider>
  );
}
