import { ThemeProvider } from '../preferences/ThemeProvider';

export function App() {
  return (
    <ThemeProvider>
      <main class="flex min-h-screen items-center justify-center bg-slate-900 text-slate-100">
        <h1 class="text-3xl font-semibold">Corvane</h1>
      </main>
    </ThemeProvider>
  );
}
